// The release's web zip on Debian's own web servers, Apache httpd, nginx and
// Caddy, each set up as the README's "The web edition" tells a user: the zip
// unpacked with the site at /velmora/, served over HTTPS on 127.0.0.1 and a
// free port, with a certificate of a certificate authority made for the run
// (trusted by the test browsers' own profiles alone: trust()). Around the
// README's lines, each server has the least configuration that runs it as
// its Debian package does (Apache: Debian's AllowOverride None and its
// modules; nginx: Debian's mime.types), with its logs, its PID file and its
// temporary files in the run's directory. Its access log (requests()) has a
// line of JSON per request.
//
// Every server runs in the test's own process group (so that CTest's end of
// a test ends it too); whatever the outcome, every one that still runs when
// the test's process ends is killed then, and the run's directory removed.
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { chmodSync, cpSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { basename, join } from 'node:path';
import { freePort, waitFor } from './processes.js';
import { jsonLines } from './server.js';

export const serverNames = {
  apache: 'Apache httpd (Debian\'s apache2-bin)',
  nginx: 'nginx (Debian\'s nginx)',
  caddy: 'Caddy (Debian\'s caddy)',
};

// The lines that the README gives for each server, with the README's paths
// (/var/www/html for the server's root, /etc/nginx/snippets and /etc/caddy
// for the configurations) and the user's own add_header beside the include,
// as the README allows. Each must stand in the README as it is here.
export const readmeLines = {
  apache: [
    'a2enmod headers',
    '<Directory /var/www/html/velmora>\n    AllowOverride FileInfo\n</Directory>',
  ],
  nginx: [
    'location ^~ /velmora/ {\n    include snippets/velmora.conf;\n    # add_header lines of your own, if any, go here too\n}',
  ],
  caddy: ['import velmora.caddy /velmora'],
};

const running = new Set();
const directories = new Set();
let ending = false;
// Each server, told to stop (SIGTERM), ends its own workers.
function endAll() {
  ending = true;
  for (const child of running) child.kill('SIGTERM');
  for (const dir of directories) rmSync(dir, { recursive: true, force: true });
}
process.on('exit', endAll);
// Told to stop: while a browser is open, Puppeteer's own listener closes it
// and the test, its servers gone, ends by itself.
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    endAll();
    if (process.listenerCount(signal) === 1) process.exit(1);
  });
}

const run = (command, args, options = {}) => execFileSync(command, args, { stdio: ['ignore', 'pipe', 'pipe'], ...options });

// A certificate authority of the run's own and a certificate of it for
// 127.0.0.1 and localhost.
function makeCertificates(dir) {
  mkdirSync(dir);
  const key = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes'];
  run('openssl', ['req', '-x509', ...key, '-keyout', join(dir, 'ca.key'), '-out', join(dir, 'ca.pem'),
                  '-days', '2', '-subj', '/CN=Velmora test authority',
                  '-addext', 'basicConstraints=critical,CA:TRUE', '-addext', 'keyUsage=critical,keyCertSign,cRLSign']);
  run('openssl', ['req', ...key, '-keyout', join(dir, 'server.key'), '-out', join(dir, 'server.csr'),
                  '-subj', '/CN=127.0.0.1']);
  writeFileSync(join(dir, 'server.ext'), 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n' +
                'keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n');
  run('openssl', ['x509', '-req', '-in', join(dir, 'server.csr'), '-CA', join(dir, 'ca.pem'),
                  '-CAkey', join(dir, 'ca.key'), '-CAcreateserial', '-days', '2',
                  '-extfile', join(dir, 'server.ext'), '-out', join(dir, 'server.pem')]);
  return { authority: join(dir, 'ca.pem'), certificate: join(dir, 'server.pem'), key: join(dir, 'server.key') };
}

// The configuration of server KIND in DIR; the README's lines as
// readmeLines has them, with the run's paths.
function configure(kind, hosting, port, dir, { headersModule = true } = {}) {
  const { root, tls, servers } = hosting;
  const readme = (text) => text.replaceAll('/var/www/html', root);
  mkdirSync(dir, { recursive: true });
  if (kind === 'apache') {
    const modules = '/usr/lib/apache2/modules';
    // Debian's modules of a new apache2 (mime, dir, authz_core, ...) and
    // ssl; headers only as the README's a2enmod enables it.
    const loaded = ['mpm_event', 'authz_core', 'mime', 'dir', 'ssl', 'socache_shmcb',
                    ...(headersModule ? ['headers'] : [])];
    const config = [
      `ServerRoot ${dir}`, `DefaultRuntimeDir ${dir}`, `PidFile ${dir}/httpd.pid`, `ErrorLog ${dir}/error.log`,
      `Listen 127.0.0.1:${port}`, 'ServerName 127.0.0.1',
      'LogFormat "{\\"method\\": \\"%m\\", \\"path\\": \\"%U%q\\", \\"host\\": \\"%{Host}i\\", \\"status\\": %>s, \\"bytes\\": %B}" json',
      `CustomLog ${dir}/access.log json`,
      ...(process.getuid() === 0 ? ['User www-data', 'Group www-data'] : []),
      ...loaded.map((name) => `LoadModule ${name}_module ${modules}/mod_${name}.so`),
      'TypesConfig /etc/mime.types', 'DirectoryIndex index.html', 'AccessFileName .htaccess',
      '<Directory />\n    AllowOverride None\n    Require all denied\n</Directory>',
      // Debian's /var/www.
      `<Directory ${root}>\n    AllowOverride None\n    Require all granted\n</Directory>`,
      readme(readmeLines.apache[1]),
      `DocumentRoot ${root}`,
      'SSLEngine on', `SSLCertificateFile ${tls.certificate}`, `SSLCertificateKeyFile ${tls.key}`,
    ];
    writeFileSync(join(dir, 'apache2.conf'), `${config.join('\n')}\n`);
    return ['/usr/sbin/apache2', ['-f', join(dir, 'apache2.conf'), '-DFOREGROUND'], {}];
  }
  if (kind === 'nginx') {
    // The README's snippets/velmora.conf: the zip's nginx.conf.
    mkdirSync(join(dir, 'snippets'), { recursive: true });
    cpSync(join(servers, 'nginx.conf'), join(dir, 'snippets', 'velmora.conf'));
    const temp = ['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map((name) => `${name}_temp_path ${dir}/${name};`);
    const location = readmeLines.nginx[0].replace('# add_header lines of your own, if any, go here too',
                                                  'add_header X-Frame-Options DENY;');
    const config = `pid ${dir}/nginx.pid;\nerror_log ${dir}/error.log;\nevents {}\nhttp {\n` +
      `include /etc/nginx/mime.types;\ndefault_type application/octet-stream;\n` +
      'log_format json escape=json \'{"method": "$request_method", "path": "$request_uri", "host": "$http_host", ' +
      '"status": $status, "bytes": $body_bytes_sent}\';\n' +
      `access_log ${dir}/access.log json;\n${temp.join('\n')}\n` +
      `server {\nlisten 127.0.0.1:${port} ssl;\nssl_certificate ${tls.certificate};\n` +
      `ssl_certificate_key ${tls.key};\nroot ${root};\n${location}\n}\n}\n`;
    writeFileSync(join(dir, 'nginx.conf'), config);
    return ['/usr/sbin/nginx', ['-e', join(dir, 'error.log'), '-p', dir, '-c', join(dir, 'nginx.conf'),
                                '-g', 'daemon off;'], {}];
  }
  if (kind === 'caddy') {
    // The README's velmora.caddy beside the Caddyfile; no admin endpoint,
    // which would take a fixed port.
    cpSync(join(servers, 'velmora.caddy'), join(dir, 'velmora.caddy'));
    const config = `{\n\tadmin off\n\tauto_https disable_redirects\n\tstorage file_system ${dir}/data\n}\n` +
      `https://127.0.0.1:${port} {\n\tbind 127.0.0.1\n\ttls ${tls.certificate} ${tls.key}\n\troot * ${root}\n` +
      `\tlog {\n\t\toutput file ${dir}/access.log\n\t\tformat json\n\t}\n` +
      `\t${readmeLines.caddy[0]}\n\tfile_server\n}\n`;
    writeFileSync(join(dir, 'Caddyfile'), config);
    const home = join(dir, 'home');
    return ['/usr/bin/caddy', ['run', '--config', join(dir, 'Caddyfile'), '--adapter', 'caddyfile'],
            { HOME: home, XDG_CONFIG_HOME: join(home, 'config'), XDG_DATA_HOME: join(home, 'data') }];
  }
  throw new Error(`no server ${kind}`);
}

// Whether something accepts connections on 127.0.0.1:port.
const listening = (port) => new Promise((resolve) => {
  const socket = connect(port, '127.0.0.1');
  socket.on('connect', () => { socket.destroy(); resolve(true); });
  socket.on('error', () => resolve(false));
});

// The zip unpacked in a directory of the run's own: the site as
// ROOT/velmora/, the servers' configurations, the certificates.
export class Hosting {
  constructor(zip) {
    // Where the servers' own users (www-data, nobody) reach it, when the
    // test runs as root: not in the session's private directory.
    this.dir = mkdtempSync('/tmp/velmora-servers-');
    directories.add(this.dir);
    chmodSync(this.dir, 0o755);
    this.root = join(this.dir, 'www');
    this.site = join(this.root, 'velmora');
    const unpacked = join(this.dir, 'zip');
    run('unzip', ['-q', zip, '-d', unpacked]);
    const folders = readdirSync(unpacked);
    const folder = (suffix) => join(unpacked, folders.find((name) => name.endsWith(suffix)));
    this.release = folder('-web');
    this.servers = folder('-servers');
    mkdirSync(this.root);
    this.install(this.release);
    this.tls = makeCertificates(join(this.dir, 'tls'));
  }

  // Puts the site of DIRECTORY in place of the one there, as a user does:
  // never within the second of the one before. nginx's and Caddy's ETags
  // and every server's Last-Modified know a file by its size and its time
  // in whole seconds, and sw.js keeps its size from version to version, so
  // a copy within the old one's second would be the old file to them, and
  // the browser, told "not modified", would keep the old version. No real
  // deployment follows the one before so closely.
  install(directory) {
    const wait = (this.installed ?? 0) + 1000 - Date.now();
    if (wait > 0) Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, wait);
    rmSync(this.site, { recursive: true, force: true });
    cpSync(directory, this.site, { recursive: true });
    this.installed = Date.now();
  }

  // Server KIND started, on PORT or a free one (options: headersModule).
  async start(kind, { port, ...options } = {}) {
    if (ending) throw new Error(`${kind} not started: the test is stopping`);
    port ??= await freePort();
    const dir = join(this.dir, `${kind}-${port}`);
    rmSync(dir, { recursive: true, force: true });
    const [command, args, env] = configure(kind, this, port, dir, options);
    const child = spawn(command, args, { stdio: ['ignore', 'ignore', 'pipe'], env: { PATH: '/usr/sbin:/usr/bin:/bin', ...env } });
    running.add(child);
    let errors = '';
    child.stderr.on('data', (data) => { errors += data; });
    child.on('exit', () => running.delete(child));
    await waitFor(`${kind} on port ${port}`, async () => {
      if (child.exitCode !== null) throw new Error(`${kind} ended (${child.exitCode}): ${errors}`);
      return listening(port);
    });
    return new WebServer(kind, child, port, dir);
  }

  remove() {
    rmSync(this.dir, { recursive: true, force: true });
    directories.delete(this.dir);
  }
}

class WebServer {
  constructor(kind, child, port, dir) {
    Object.assign(this, { kind, child, port, dir });
    this.origin = `https://127.0.0.1:${port}`;
    this.url = `${this.origin}/velmora/`;
  }

  // Every request so far, from the access log, as web/serve.py logs them:
  // method, path, host, status and bytes sent (Caddy's own JSON read so).
  requests() {
    const lines = jsonLines(join(this.dir, 'access.log'));
    if (this.kind !== 'caddy') return lines;
    return lines.map(({ request, status, size }) =>
      ({ method: request.method, path: request.uri, host: request.host, status, bytes: size }));
  }

  // Ends the server and waits until nothing listens on its port.
  async stop() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      const exited = once(this.child, 'exit');
      this.child.kill('SIGTERM');
      await exited;
    }
    await waitFor(`${this.kind}'s port ${this.port} to close`, async () => !(await listening(this.port)));
  }
}

// The authority trusted in a new NSS database in DATABASE (Chromium's
// HOME/.pki/nssdb, or a new Firefox profile).
export function trust(database, authority) {
  mkdirSync(database, { recursive: true });
  run('certutil', ['-N', '-d', `sql:${database}`, '--empty-password']);
  run('certutil', ['-A', '-d', `sql:${database}`, '-n', basename(authority), '-t', 'C,,', '-i', authority]);
}

// What `curl -sI` says for each address, as curl says it, the run's
// authority its only trusted one.
export function curlHeaders(authority, command) {
  return run('sh', ['-c', command], { env: { PATH: '/usr/bin:/bin', CURL_CA_BUNDLE: authority, LC_ALL: 'C' } })
    .toString();
}
