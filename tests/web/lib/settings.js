// What a run of the web tests works on, from the environment that CTest
// gives it (tests/web/CMakeLists.txt).
import { mkdirSync } from 'node:fs';

function setting(name) {
  const value = process.env[name];
  if (value === undefined) throw new Error(`${name} is not set: run the web tests through ctest (label web)`);
  return value;
}

export const engine = setting('VELMORA_WEB_ENGINE');
export const siteDir = setting('VELMORA_WEB_SITE');
export const oracle = setting('VELMORA_TEXT_ORACLE');
// Unset: the site behind web/serve.py; apache, nginx or caddy: the
// release's web zip (VELMORA_WEB_ZIP) on that server (lib/webservers.js).
export const webServer = process.env.VELMORA_WEB_SERVER ?? null;
export const webZip = webServer && setting('VELMORA_WEB_ZIP');
// Screenshots and request logs.
export const outputDir = setting('VELMORA_WEB_OUTPUT');
mkdirSync(outputDir, { recursive: true });

// The About box's configured values, as the build configured them.
export const about = {
  version: setting('VELMORA_VERSION'),
  author: setting('VELMORA_AUTHOR'),
  email: setting('VELMORA_EMAIL'),
  website: setting('VELMORA_WEBSITE'),
  year: setting('VELMORA_YEAR'),
};
