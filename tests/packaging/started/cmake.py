"""What the CMake files start: the COMMAND of add_test, add_custom_command,
add_custom_target and execute_process, the programs find_program looks for,
and the compilers and emulator a toolchain file sets; besides, the programs
the build makes (add_executable) and the environment the tests are given
(ENVIRONMENT "NAME=VALUE"), which tells what a script's "$NAME" starts.
Variables are read as the values set() and foreach() give them anywhere in
the project, each value one possibility."""

import re

from .argv import PROGRAM_VARIABLE, UNKNOWN

ARGUMENT = re.compile(r'"((?:[^"\\]|\\.)*)"|\[(=*)\[(.*?)\]\2\]|([^\s()"#]+|[()])', re.S)
COMMENT = re.compile(r"#\[(=*)\[.*?\]\1\]|#[^\n]*", re.S)
CALL = re.compile(r"([A-Za-z_]\w*)[ \t]*\(")
REFERENCE = re.compile(r"\$\{(\w+)\}")
# The keywords that end a COMMAND's words.
KEYWORDS = set("""COMMAND ARGS APPEND BYPRODUCTS COMMENT COMMAND_ECHO COMMAND_ERROR_IS_FATAL
    COMMAND_EXPAND_LISTS CONFIGURATIONS DEPENDS DEPENDS_EXPLICIT_ONLY DEPFILE ECHO_ERROR_VARIABLE
    ECHO_OUTPUT_VARIABLE ENCODING ERROR_FILE ERROR_QUIET ERROR_STRIP_TRAILING_WHITESPACE
    ERROR_VARIABLE IMPLICIT_DEPENDS INPUT_FILE JOB_POOL JOB_SERVER_AWARE MAIN_DEPENDENCY OUTPUT
    OUTPUT_FILE OUTPUT_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE OUTPUT_VARIABLE POST_BUILD PRE_BUILD
    PRE_LINK RESULT_VARIABLE RESULTS_VARIABLE SOURCES TIMEOUT USES_TERMINAL VERBATIM
    WORKING_DIRECTORY""".split())
STARTERS = {"add_test", "add_custom_command", "add_custom_target", "execute_process"}
FIND_OPTIONS = set("""NAMES NAMES_PER_DIR HINTS PATHS PATH_SUFFIXES DOC REQUIRED NO_CACHE
    VALIDATOR ENV REGISTRY_VIEW NO_DEFAULT_PATH""".split())
# Set by the toolchain files alone: empty in a build for this machine.
MAYBE_EMPTY = {"CMAKE_CROSSCOMPILING_EMULATOR"}
KNOWN = {"CMAKE_COMMAND": ["cmake"], "CMAKE_CTEST_COMMAND": ["ctest"], "CMAKE_CPACK_COMMAND": ["cpack"]}


def calls(text):
    """The commands of a CMake file: (name, arguments), each argument the
    text of one, quoted or not."""
    text = COMMENT.sub(lambda m: " " * len(m.group()) if not in_string(text, m.start()) else m.group(), text)
    i = 0
    while match := CALL.search(text, i):
        i, depth, args = match.end(), 1, []
        while i < len(text) and depth:
            arg = ARGUMENT.search(text, i)
            if not arg:
                break
            i = arg.end()
            if arg.group(4) == "(":
                depth += 1
            elif arg.group(4) == ")":
                depth -= 1
            else:
                args.append(arg.group(1) if arg.group(1) is not None else
                            arg.group(3) if arg.group(3) is not None else arg.group(4))
        yield match.group(1).lower(), args


def in_string(text, position):
    """Whether a '#' at position lies inside a quoted argument."""
    return text.count('"', text.rfind("\n", 0, position) + 1, position) % 2 == 1


class Project:
    """The CMake files read together."""

    def __init__(self):
        self.variables = {}          # NAME -> possible values, each a list of words
        self.built = set()
        self.environment = {}        # NAME -> values
        self.commands = []           # (file, [word, ...])
        self.probes = []             # (file, program)
        self.read_calls = []

    def read(self, text, file):
        for name, args in calls(text):
            self.read_calls.append((file, name, args))
            if name == "set" and args:
                words = args[1:args.index("CACHE")] if "CACHE" in args else args[1:]
                self.variables.setdefault(args[0], []).append(
                    [w for w in words if w != "PARENT_SCOPE"])
            elif name == "foreach" and args:
                items = args[args.index("ITEMS") + 1:] if "ITEMS" in args else \
                    [] if "IN" in args or "RANGE" in args else args[1:]
                self.variables.setdefault(args[0], []).extend([item] for item in items)
            elif name == "find_program" and args:
                names = args[args.index("NAMES") + 1:] if "NAMES" in args else args[1:2]
                names = names[:next((k for k, w in enumerate(names) if w in FIND_OPTIONS), len(names))]
                self.variables.setdefault(args[0], []).extend([n] for n in names)
            elif name == "add_executable" and args:
                self.built.add(args[0])

    def evaluate(self):
        """After every file is read: what the commands start, and the
        tests' environment."""
        for file, name, args in self.read_calls:
            if name in STARTERS:
                if name == "add_test" and "COMMAND" not in args:
                    args = ["COMMAND"] + args[1:]
                for k, word in enumerate(args):
                    if word == "COMMAND":
                        end = next((j for j in range(k + 1, len(args)) if args[j] in KEYWORDS), len(args))
                        self.commands.extend((file, argv) for argv in self.argvs(args[k + 1:end]))
            elif name == "find_program" and args:
                self.probes.extend((file, value[0]) for value in self.variables.get(args[0], []))
            elif name == "set" and args and PROGRAM_VARIABLE.fullmatch(args[0]):
                self.commands.extend((file, argv) for argv in self.argvs(args[1:2]))
            elif name in ("set_tests_properties", "set_property") and "ENVIRONMENT" in args:
                for setting in args[args.index("ENVIRONMENT") + 1].split(";"):
                    variable, _, value = setting.partition("=")
                    self.environment.setdefault(variable, set()).update(self.expand(value))

    def expand(self, text, depth=0):
        """The texts a CMake word may have, UNKNOWN for what is known only
        at build time (generator expressions, the build's own paths)."""
        text = re.sub(r"\$<[^>]*>|\$ENV\{\w+\}", UNKNOWN, text)
        match = REFERENCE.search(text)
        if not match:
            return [text]
        options = KNOWN.get(match.group(1)) or \
            [";".join(v) for v in self.variables.get(match.group(1), [])] if depth < 4 else []
        return [e for option in (options or [UNKNOWN])
                for e in self.expand(text[:match.start()] + option + text[match.end():], depth + 1)][:64]

    def argvs(self, words, depth=0):
        """The argument vectors that the words of a COMMAND may give: a word
        that is one variable gives each of its lists, or none (unset)."""
        argvs = [[]]
        for word in words:
            whole = REFERENCE.fullmatch(word)
            if whole and whole.group(1) in self.variables and depth < 4:
                options = [[]] if whole.group(1) in MAYBE_EMPTY else []
                options += [argv for value in self.variables[whole.group(1)]
                            for argv in self.argvs(value, depth + 1)]
            else:
                options = [[text] for text in self.expand(word)]
            argvs = [a + o for a in argvs for o in options][:64]
        return argvs
