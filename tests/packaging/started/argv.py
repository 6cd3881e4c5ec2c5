"""From a command's words to the programs it starts: its first word, and
the command that a wrapper (env, nice, timeout, sudo, a script's own
as_user, ...) starts in turn, the code that a shell or Python is given with
-c or on its input, and what a script's here-documents run. The words come
from a shell script, a CMake command, a Python argument list or a C++ call,
all as shell words (shell.Word)."""

import re
from pathlib import PurePosixPath

from . import shell
from .shell import Var

# Stands for the part of a word that is known only when it runs.
UNKNOWN = "\0"
SHELLS = {"sh", "bash", "dash"}
PYTHON = re.compile(r"python3(\.\d+)?")

# Programs that start the command after their options: the options that
# take a value as the next word, and the operands before the command.
WRAPPERS = {
    "env": ({"-u", "--unset", "-C", "--chdir", "-S", "--split-string"}, 0),
    "nice": ({"-n", "--adjustment"}, 0),
    "nohup": (set(), 0),
    "setsid": (set(), 0),
    "setpriv": (set(), 0),
    "stdbuf": ({"-i", "-o", "-e"}, 0),
    "ionice": ({"-c", "--class", "-n", "--classdata"}, 0),
    "timeout": ({"-s", "--signal", "-k", "--kill-after"}, 1),
    "sudo": ({"-u", "--user", "-g", "--group", "-C", "--close-from", "-D", "--chdir", "-h",
              "--host", "-p", "--prompt", "-r", "--role", "-t", "--type", "-U", "--other-user",
              "-T", "--command-timeout"}, 0),
    "unshare": ({"--propagation", "--setgroups", "-S", "--setuid", "-G", "--setgid", "-R",
                 "--root", "-w", "--wd", "--map-user", "--map-group", "--map-users",
                 "--map-groups"}, 0),
    "xargs": ({"-a", "--arg-file", "-d", "--delimiter", "-E", "-I", "-L", "--max-lines", "-n",
               "--max-args", "-P", "--max-procs", "-s", "--max-chars"}, 0),
    "dbus-run-session": ({"--config-file", "--dbus-daemon"}, 0),
    "xvfb-run": ({"-n", "--server-num", "-e", "--error-file", "-f", "--auth-file", "-p",
                  "--xauth-protocol", "-s", "--server-args"}, 0),
    # the shell's own
    "exec": ({"-a"}, 0),
    "command": (set(), 0),
}
# Wrappers whose NAME=VALUE words before the command set its environment.
SETS_ENVIRONMENT = {"env", "sudo"}
# The shells' builtins: started by no program of the system.
BUILTINS = set(""". : [ [[ alias bg bind break builtin caller cd command compgen complete continue
    declare dirs disown echo enable eval exec exit export false fc fg getopts hash help history
    jobs kill let local logout mapfile popd printf pushd pwd read readarray readonly return set
    shift shopt source suspend test times trap true type typeset ulimit umask unalias unset
    wait""".split())
# CMake variables that name a program the build starts.
PROGRAM_VARIABLE = re.compile(r"CMAKE_\w+_COMPILER|CMAKE_CROSSCOMPILING_EMULATOR|\w+_EXECUTABLE")


def literal(text):
    return shell.Word([text])


def positional(word):
    """For "$@" or "${@:N}": how many of the arguments it leaves out."""
    if len(word.parts) == 1 and isinstance(word.parts[0], shell.Var) and word.parts[0].name in "@*":
        inner = "".join(p for p in word.parts[0].inner if isinstance(p, str))
        start = re.fullmatch(r":(\d+)", inner)
        return int(start.group(1)) - 1 if start else 0 if not inner else None
    return None


def interpreter_of(text):
    """The program of a script's #! line, and its arguments, or None."""
    if not text.startswith("#!"):
        return None
    words = text[2:].split("\n", 1)[0].split()
    if words and PurePosixPath(words[0]).name == "env":
        words = [w for w in words[1:] if not w.startswith("-")]
    return words or None


def language(program):
    name = PurePosixPath(program).name
    return "shell" if name in SHELLS else "python" if PYTHON.fullmatch(name) else None


class Scope:
    """What a piece of shell code sees: its file, its variables (NAME to the
    words assigned to it), its functions (NAME to the arguments before the
    command it starts, or None), and where to note that it starts or looks
    up its own arguments."""

    def __init__(self, file, variables=None, functions=None):
        self.file = file
        self.variables = variables if variables is not None else {}
        self.functions = functions if functions is not None else {}
        self.probers = set()           # functions that look their arguments up on PATH
        self.starts_arguments = []
        self.probes_arguments = False


class Reader:
    """Gathers the programs that the project's code starts, with the files
    that start them."""

    def __init__(self):
        self.found = {}                # program -> files
        self.own = set()               # names of the project's files
        self.built = set()             # names of the programs the build makes
        self.wrappers = {}             # the project's scripts that start a command
        self.wrapper_options = {}      # ... and their options that take a value
        self.wrapper_operands = {}     # ... and the operands before those options
        self.environment = {}          # variable -> values the tests give it
        self.python = None             # reads Python code: (reader, text, file)
        self.problems = set()

    def record(self, program, file):
        self.found.setdefault(program, set()).add(file)

    # --- the words' values -------------------------------------------------

    def values(self, word, scope, depth=0):
        """The texts that a word may have, UNKNOWN where a part is known
        only when it runs."""
        results = [""]
        for part in word.parts:
            if isinstance(part, str):
                options = [part]
            elif isinstance(part, shell.Word):
                options = self.values(part, scope, depth)
            elif isinstance(part, shell.Var) and not part.inner and depth < 4 and \
                    (part.name in scope.variables or part.name in self.environment):
                options = [v for w in scope.variables.get(part.name, [])
                           for v in self.values(w, scope, depth + 1)]
                options += sorted(self.environment.get(part.name, ()))
            else:
                options = [UNKNOWN]
            results = [r + o for r in results for o in options][:64]
        return results

    def program_of(self, text):
        """The program that a command word names: its path, or its name to
        find on PATH; ("own", NAME) for the project's own; None where it is
        known only when it runs."""
        head, _, name = text.rpartition("/")
        if not name or UNKNOWN in name:
            return None
        if name in self.built or "/" in text and name in self.own:
            return ("own", name)
        if UNKNOWN in head:
            return name            # a program copied somewhere first
        if head and not text.startswith("/"):
            return None            # a file of the working directory
        return text

    # --- commands ------------------------------------------------------------

    def start(self, words, scope, i=0, shell_command=False):
        """Notes what the command words[i:] starts; the shell's own builtins
        and functions count only in a shell's command (shell_command).
        Returns the language of the code its program reads from its input,
        if it reads code there."""
        if i >= len(words):
            return None
        skipped = positional(words[i])
        if skipped is not None:
            scope.starts_arguments.append(skipped)
            return None
        stdin = None
        for text in self.values(words[i], scope):
            if not words[i].quoted:
                text = (text.split() or [""])[0]    # the first of the fields it splits into
            function = shell_command and text in scope.functions
            program = text if function else self.program_of(text)
            if program is None:
                continue
            if function or isinstance(program, tuple):
                stdin = self.start_own(PurePosixPath(text).name, words, scope, i) or stdin
            elif shell_command and program in BUILTINS:
                stdin = self.builtin(program, words, scope, i) or stdin
            else:
                self.record(program, scope.file)
                stdin = self.arguments(PurePosixPath(program).name, words, scope, i) or stdin
        return stdin

    def start_own(self, name, words, scope, i):
        """A function or script of the project's: where it starts the command
        of its arguments, that command."""
        if name in scope.probers:
            self.builtin("command", [literal("command"), literal("-v"), *words[i + 1:]], scope, 0)
        before = scope.functions.get(name, self.wrappers.get(name))
        if before is None:
            return None
        j, options = i + 1 + self.wrapper_operands.get(name, 0), self.wrapper_options.get(name, set())
        while j < len(words) and (words[j].literal() or "").startswith("-"):
            option = words[j].literal()
            if option not in options:
                self.problems.add(f"{scope.file}: which command {name} {option} starts is not known")
                return None
            j += 2
        return self.start(words, scope, j + before, shell_command=True)

    def builtin(self, name, words, scope, i):
        args = words[i + 1:]
        first = args[0].literal() if args else None
        if name == "command" and first in ("-v", "-V"):
            for word in args[1:]:
                var = word.parts[0] if len(word.parts) == 1 else None
                if isinstance(var, Var) and any(positional(w) is not None
                                                for w in scope.variables.get(var.name, [])):
                    scope.probes_arguments = True      # for NAME in "$@"; command -v "$NAME"
                for text in self.values(word, scope):
                    program = self.program_of(text)
                    if isinstance(program, str):
                        self.record(program, scope.file)
            return None
        if name in ("command", "exec"):
            return self.arguments(name, words, scope, i)
        if name == "eval" and args and all(a.literal() is not None for a in args):
            self.shell(" ".join(a.literal() for a in args), scope)
        if name == "trap" and first and not first.startswith("-") and len(args) > 1:
            self.shell(first, scope)
        return None

    def arguments(self, name, words, scope, i):
        """What a program does with its arguments: a wrapper starts the
        command after its options, a shell or Python runs the code given with
        -c; cmake's -D settings name compilers."""
        args = words[i + 1:]
        if name in WRAPPERS:
            valued, operands = WRAPPERS[name]
            j = i + 1
            while j < len(words):
                texts = self.values(words[j], scope)
                if texts == ["--"]:
                    j += 1
                    break
                if all(t.startswith("-") and t != "-" for t in texts):
                    j += 2 if texts[0] in valued else 1
                elif name in SETS_ENVIRONMENT and (all(shell.ASSIGNMENT.match(t) for t in texts) or
                                                   texts == [UNKNOWN] and positional(words[j]) is None):
                    j += 1       # NAME=VALUE, or a list of them ("${settings[@]}")
                else:
                    break
            return self.start(words, scope, j + operands, shell_command=name == "command")
        kind = language(name)
        if kind:
            options = 0
            while options < len(args) and (args[options].literal() or "").startswith("-") \
                    and args[options].literal() != "-":
                option = args[options].literal()
                options += 1
                if kind == "shell" and re.fullmatch(r"-[a-z]*c[a-z]*", option) or option == "-c":
                    if options < len(args):
                        self.code(kind, render(args[options]), scope)
                    return None
                if kind == "python" and option == "-m":
                    return None
            if options == len(args) or args[options].literal() == "-":
                return kind      # the code comes on the input
            return None
        if name == "cmake":
            for word in args:
                setting = re.fullmatch(r"-D([\w]+)(?::\w+)?=(.+)", word.literal() or "")
                if setting and PROGRAM_VARIABLE.fullmatch(setting.group(1)):
                    self.start([literal(setting.group(2))], scope)
        return None

    def code(self, kind, text, scope):
        if kind == "shell":
            self.shell(text, scope)
        else:
            self.python(self, text, scope.file)

    # --- shell code ----------------------------------------------------------

    def shell(self, text, scope):
        """Notes what the shell code starts, in its functions too."""
        tokens, _ = shell.lex(text)
        self.shell_tokens(tokens, scope)

    def shell_tokens(self, tokens, scope):
        for command in shell.commands(tokens):
            if isinstance(command, shell.Function):
                self.shell_tokens(command.body, scope)
            else:
                self.command(command, scope)

    def command(self, command, scope):
        stdin = self.start(command.words, scope, shell_command=True)
        for redirect in command.redirects:
            if redirect.heredoc:
                self.heredoc(redirect.heredoc, stdin, command, scope)

    def heredoc(self, heredoc, stdin, command, scope):
        """A here-document is code where its command reads code from it, or
        where it is a script written to a file (its #! line, or the file's
        name); otherwise data, but for what runs in an unquoted one."""
        kind = stdin
        interpreter = interpreter_of(heredoc.body)
        if not kind and interpreter:
            self.start([literal(w) for w in interpreter], Scope(scope.file))
            kind = language(interpreter[0])
        for redirect in command.redirects:
            if not kind and redirect.op in (">", ">>", ">|"):
                suffix = PurePosixPath(self.values(redirect.target, scope)[0]).suffix
                kind = {".sh": "shell", ".py": "python"}.get(suffix)
        if kind:
            self.code(kind, heredoc.body, scope)
        elif heredoc.expands:
            parts, _ = shell.read_double(heredoc.body, 0, None)
            for inner in shell.nested(shell.Word(parts)):
                self.command(inner, scope)

    def starts_arguments(self, tokens, scope):
        """How many of its arguments come before the command that code
        starts with "$@" (after its shifts), or None if it starts none."""
        shifted = 0
        for command in shell.commands(tokens):
            if isinstance(command, shell.Function):
                continue
            words = command.words
            if words and words[0].literal() == "shift":
                count = words[1].literal() if len(words) > 1 else "1"
                shifted += int(count) if count and count.isdigit() else 1
                continue
            inner = Scope(scope.file, scope.variables, scope.functions)
            self.start(words, inner, shell_command=True)
            scope.probes_arguments |= inner.probes_arguments
            if inner.starts_arguments:
                return shifted + inner.starts_arguments[0]
        return None


def render(word):
    """A word as code to read again: its expansions as plain ones."""
    return "".join(p if isinstance(p, str) else render(p) if isinstance(p, shell.Word)
                   else "${%s}" % p.name if isinstance(p, shell.Var) and p.name.isidentifier()
                   else "$_" for p in word.parts)
