"""The programs that the project's scripts, tests and build rules start,
read from where each language starts one (a command's position in a shell
line, a subprocess call's argument list, a CMake COMMAND), never from the
words that merely mention a program, so that what else a machine has
installed changes nothing. programs(TOP) gives each program's name or path
with the files that start it, and what could not be read."""

from pathlib import Path

from . import calls, shell
from .argv import Reader, Scope, interpreter_of, language
from .cmake import Project

# The folders that hold no code of the project's own.
SKIPPED = {".git", ".cache", "node_modules", "__pycache__", "corpus", "dist"}
# A project script's options that take a value, where it starts a command
# given after them, and the operands it takes before those options.
WRAPPER_OPTIONS = {"in-debian13.sh": {"--build"}, "in-debian.sh": {"--build"}}
WRAPPER_OPERANDS = {"in-debian.sh": 1}


def project_files(top):
    """The project's files: the tree but for build directories, caches and
    what npm installs."""
    for path in sorted(top.rglob("*")):
        relative = path.relative_to(top)
        if path.is_file() and not SKIPPED & set(relative.parts[:-1]) and not relative.parts[0].startswith("build"):
            yield path, str(relative)


def sources(top):
    """Each file of the project's code with its language."""
    for path, name in project_files(top):
        kind = kind_of(path)
        if kind:
            yield path, name, kind


def kind_of(path):
    if path.name == "CMakeLists.txt" or path.suffix == ".cmake":
        return "cmake"
    kinds = {".sh": "shell", ".py": "python", ".cpp": "cpp", ".h": "cpp", ".c": "cpp",
             ".js": "javascript", ".mjs": "javascript", ".cjs": "javascript"}
    if path.suffix in kinds:
        return kinds[path.suffix]
    if not path.suffix:
        with path.open("rb") as f:
            first = f.readline().decode(errors="replace")
        interpreter = interpreter_of(first)
        return interpreter and language(interpreter[0])
    return None


def programs(top):
    top = Path(top)
    files = list(sources(top))
    reader = Reader()
    reader.python = calls.python
    reader.own = {path.name for path, _ in project_files(top)}
    reader.wrapper_options = WRAPPER_OPTIONS
    reader.wrapper_operands = WRAPPER_OPERANDS

    project = Project()
    texts = {name: path.read_text(errors="replace") for path, name, _ in files}
    for _, name, kind in files:
        if kind == "cmake":
            project.read(texts[name], name)
    project.evaluate()
    reader.built = project.built
    reader.environment = project.environment

    scripts = {name: shell.lex(texts[name])[0] for _, name, kind in files if kind == "shell"}
    scopes = {name: Scope(name, shell.assignments(tokens)) for name, tokens in scripts.items()}
    functions = {name: [c for c in shell.walk(tokens) if isinstance(c, shell.Function)]
                 for name, tokens in scripts.items()}
    by_name = {Path(name).name: name for name in scripts}
    for name, tokens in scripts.items():
        for other in [name, *sourced(tokens, by_name)]:
            scopes[name].functions.update((f.name, None) for f in functions[other])
    # Which functions and scripts start the command of their arguments: the
    # ones that start one through another wrapper are found the second time.
    for _ in range(2):
        for name, tokens in scripts.items():
            for other in [name, *sourced(tokens, by_name)]:
                for function in functions[other]:
                    inner = Scope(other, scopes[other].variables, scopes[other].functions)
                    scopes[name].functions[function.name] = reader.starts_arguments(function.body, inner)
                    if inner.probes_arguments:
                        scopes[name].probers.add(function.name)
            before = reader.starts_arguments(tokens, scopes[name])
            if before is not None:
                reader.wrappers[Path(name).name] = before

    for path, name, kind in files:
        interpreter = interpreter_of(texts[name])
        if interpreter:
            reader.start([shell.Word([w]) for w in interpreter], Scope(name))
        if kind == "shell":
            reader.shell_tokens(scripts[name], scopes[name])
        elif kind == "python":
            calls.python(reader, texts[name], name)
        elif kind == "cpp":
            calls.cpp(reader, texts[name], name)
        elif kind == "javascript":
            calls.javascript(reader, texts[name], name)
    for name, argv in project.commands:
        reader.start([shell.Word([w]) for w in argv], Scope(name))
    for name, program in project.probes:
        reader.start([shell.Word([program])], Scope(name))
    return reader.found, sorted(reader.problems)


def sourced(tokens, by_name):
    """The project's scripts that the code sources (. FILE, source FILE)."""
    for command in shell.walk(tokens):
        words = getattr(command, "words", [])
        if len(words) > 1 and words[0].literal() in (".", "source"):
            tail = "".join(p for p in words[1].parts[-1:] if isinstance(p, str))
            if Path(tail).name in by_name:
                yield by_name[Path(tail).name]
