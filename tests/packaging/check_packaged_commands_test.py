#!/usr/bin/python3
"""check-packaged-commands.py on small trees of its own: which programs it
reads as started from each kind of code, and that a program from a package
no group installs fails it, named, while words that only mention programs
do not count."""

import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import started  # noqa: E402

# (file, code, the programs it starts)
CASES = [
    ("a.sh", 'echo "time to file the info; open it"\nprintf "%s\\n" links >&2\n', set()),
    ("a.sh", "# links http://example.org\nif grep -q x f; then exec firefox; fi\n", {"grep", "firefox"}),
    ("a.sh", "python3 - \"$f\" <<'PY'\nlink = open(sys.argv[1])\ntime = file = 1\nPY\n", {"python3"}),
    ("a.sh", "cat >\"$d/notes\" <<EOF\nfile $(date -u)\nEOF\n", {"cat", "date"}),
    ("a.sh", "cat >\"$d/run\" <<'EOF'\n#!/bin/sh\nexec zenity --info\nEOF\n", {"cat", "/bin/sh", "zenity"}),
    ("a.sh", "timeout 20 xdotool search --name x | head -n1\n", {"timeout", "xdotool", "head"}),
    ("a.sh", "nice -n 5 make -j2 && env -u X A=1 B=\"$x\" sudo -u user lpr f\n",
     {"nice", "make", "env", "sudo", "lpr"}),
    ("a.sh", "case $x in\n  a) foo ;;\n  b|c) bar --x ;;\n  *) \"$x\" ;;\nesac\n", {"foo", "bar"}),
    ("a.sh", "x=$(links -dump u)\nfor f in file info; do :; done\nwm=openbox\n\"$wm\" &\n",
     {"links", "openbox"}),
    ("a.sh", "sh -c 'zenity --info' sh \"$x\"\ntrap 'rm -f \"$t\"' EXIT\n(( n > 1 )) && time make\n",
     {"sh", "zenity", "rm", "make"}),
    ("a.sh", "command -v lynx >/dev/null || exit 77\nopts=(--file \"$(od -c x)\")\n", {"lynx", "od"}),
    ("a.sh", 'as_user() { setpriv --reuid="$uid" env -i "${settings[@]}" "$@"; }\n'
             'as_user xdg-open x\nwait_for() { t=$1; shift; until "$@"; do sleep 1; done; }\n'
             'wait_for 5 xset q\nlog() { echo "$@"; }\nlog file info\n',
     {"setpriv", "env", "xdg-open", "sleep", "xset"}),
    ("a.sh", 'ns="--pid --fork"\nunshare $ns orca --debug\nas_root=env\n[ "$(id -u)" -eq 0 ] || as_root=sudo\n'
             '$as_root DEBIAN_FRONTEND=noninteractive apt-get -y install x\n',
     {"unshare", "orca", "id", "env", "sudo", "apt-get"}),
    ("a.py", 'import subprocess as sp, os\nsp.run(["xdotool", "key", x])\nf = open("file")\n'
             'print("time", "info")\nCMD = ["orca", "--version"]\nsp.check_output(CMD)\n'
             'os.system("links -dump x | less")\n', {"xdotool", "orca", "links", "less"}),
    ("CMakeLists.txt", "find_program(ZIPPER gzip)\nadd_test(NAME t COMMAND ${ZIPPER} -9 file)\n"
                       "add_custom_command(OUTPUT o COMMAND convert a o COMMAND ${CMAKE_COMMAND} -E touch o)\n"
                       'foreach(wm twm xfwm4)\n  add_test(NAME w_${wm} COMMAND echo $<TARGET_FILE:t>)\n'
                       '  set_tests_properties(w_${wm} PROPERTIES ENVIRONMENT "WM=${wm}")\nendforeach()\n',
     {"gzip", "convert", "cmake", "echo"}),
    ("t.cpp", 'posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv, envp);\n'
              'execlp("wmctrl", "wmctrl", "-l", nullptr);\nputs("file info time");\n', {"xdotool", "wmctrl"}),
]


def tree(test, files):
    """A tree of the files (name -> text), removed after the test."""
    top = Path(tempfile.mkdtemp())
    test.addCleanup(shutil.rmtree, top)
    for name, text in files.items():
        (top / name).parent.mkdir(parents=True, exist_ok=True)
        (top / name).write_text(text)
    return top


class ReadsWhatIsStarted(unittest.TestCase):
    def test_cases(self):
        for name, code, expected in CASES:
            with self.subTest(code=code):
                found, problems = started.programs(tree(self, {name: code}))
                self.assertEqual(set(found), expected)
                self.assertEqual(problems, [])

    def test_the_environment_a_test_gets_names_what_its_script_starts(self):
        found, _ = started.programs(tree(self, {
            "CMakeLists.txt": CASES[-2][1],
            "start-wm.sh": '"$WM" &\n'}))
        self.assertLessEqual({"twm", "xfwm4"}, set(found))

    def test_a_wrapper_script_starts_its_arguments(self):
        found, problems = started.programs(tree(self, {
            "lib/in-box.sh": "#!/bin/sh\nshift 2\nexec env -i \"$@\"\n",
            "a.sh": "lib/in-box.sh one two bash -c 'zenity --info'\nlib/in-box.sh --quiet x\n"}))
        self.assertLessEqual({"bash", "zenity"}, set(found))
        self.assertEqual(problems, ["a.sh: which command in-box.sh --quiet starts is not known"])


class FailsOnAMissingInstall(unittest.TestCase):
    """The check itself on a tree whose package list leaves out xdotool
    (which the suite's own packages install), and with it named."""

    def check(self, packages):
        top = tree(self, {
            "scripts/lib/debian-packages.sh": f"PACKAGES_TEST=({packages})\n",
            "ci/10-stage.sh": "#!/bin/sh\necho \"open the file, then time and info\"\n"
                              "python3 - <<'PY'\nopen('file')\nPY\nxdotool key a\n"})
        return subprocess.run([sys.executable, HERE / "check-packaged-commands.py", top],
                              capture_output=True, text=True)

    def test_a_program_from_a_package_no_group_names(self):
        result = self.check("python3")
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertRegex(result.stdout, r"^/usr/bin/xdotool \(package xdotool\) is started by ci/10-stage.sh")
        self.assertEqual(len(result.stdout.splitlines()), 2, result.stdout)

    def test_passes_once_a_group_names_it(self):
        result = self.check("python3 xdotool")
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
