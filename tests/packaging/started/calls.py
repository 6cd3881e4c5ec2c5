"""What Python, C++ and JavaScript code starts: the program of each call
that starts one (subprocess, os.exec*, os.system, shutil.which; exec*,
posix_spawn*, popen, system; child_process), read from the call's
arguments: a literal list, or a name bound to one."""

import ast
import re

from . import shell
from .argv import Scope, literal

PYTHON_ARGV = {"subprocess.run", "subprocess.Popen", "subprocess.call", "subprocess.check_call",
               "subprocess.check_output", "asyncio.create_subprocess_exec"}
PYTHON_SHELL = {"os.system", "os.popen", "subprocess.getoutput", "subprocess.getstatusoutput",
                "asyncio.create_subprocess_shell"}
PYTHON_PROGRAM = {"shutil.which", "os.posix_spawn", "os.posix_spawnp",
                  *(f"os.exec{s}" for s in ("l", "le", "lp", "lpe", "v", "ve", "vp", "vpe"))}
PYTHON_SPAWN = {f"os.spawn{s}" for s in ("l", "le", "lp", "lpe", "v", "ve", "vp", "vpe")}


def python(reader, text, file):
    try:
        tree = ast.parse(text)
    except SyntaxError:
        reader.problems.add(f"{file}: Python code that does not parse")
        return
    names, bound = {}, {}
    for node in ast.walk(tree):
        if isinstance(node, (ast.Import, ast.ImportFrom)):
            for alias in node.names:
                full = f"{node.module}.{alias.name}" if isinstance(node, ast.ImportFrom) else alias.name
                names[alias.asname or alias.name] = full
        elif isinstance(node, ast.Assign):
            for target in node.targets:
                if isinstance(target, ast.Name):
                    bound.setdefault(target.id, []).append(node.value)
    scope = Scope(file)
    for node in ast.walk(tree):
        called = dotted(node.func, names) if isinstance(node, ast.Call) else None
        which = 1 if called in PYTHON_SPAWN else 0
        if called not in PYTHON_ARGV | PYTHON_SHELL | PYTHON_PROGRAM | PYTHON_SPAWN or len(node.args) <= which:
            continue
        shell_code = called in PYTHON_SHELL or any(
            k.arg == "shell" and isinstance(k.value, ast.Constant) and k.value.value for k in node.keywords)
        first = node.args[which]
        for value in bound.get(first.id, []) if isinstance(first, ast.Name) else [first]:
            if isinstance(value, ast.Constant) and isinstance(value.value, str):
                if shell_code:
                    reader.shell(value.value, scope)
                else:
                    reader.start([literal(value.value)], scope)
            elif isinstance(value, (ast.List, ast.Tuple)) and called in PYTHON_ARGV:
                reader.start(argv_words(value.elts), scope)


def dotted(node, names):
    """The dotted name of a called function, its module's imports applied."""
    parts = []
    while isinstance(node, ast.Attribute):
        parts.append(node.attr)
        node = node.value
    if not isinstance(node, ast.Name):
        return None
    parts.append(names.get(node.id, node.id))
    return ".".join(reversed(parts))


def argv_words(elements):
    """A literal argument list as words; the rest of it is known only when
    it runs from the first element that is no string."""
    words = []
    for element in elements:
        if not (isinstance(element, ast.Constant) and isinstance(element.value, str)):
            words.append(shell.Word([shell.Var("?")]))
            break
        words.append(literal(element.value))
    return words


STRING = r'"((?:[^"\\\n]|\\.)*)"'
CPP_CALL = re.compile(r"\b(execl|execlp|execle|execv|execvp|execvpe|posix_spawnp?|popen|system)"
                      r"\s*\(\s*(?:&?\w+\s*,\s*)?" + STRING)
JS_CALL = re.compile(r"(?<![\w$.])(?:child_process\.)?(spawn|spawnSync|execFile|execFileSync|exec|execSync)"
                     r"\s*\(\s*(?:" + STRING + r"|'((?:[^'\\\n]|\\.)*)'|`([^`$]*)`)")
JS_PATH = re.compile(r"\bexecutablePath\s*:\s*(?:" + STRING + r"|'((?:[^'\\\n]|\\.)*)')")


def cpp(reader, text, file):
    """C and C++: the program named by a string literal in the call (after
    posix_spawn's process id); popen and system run shell code."""
    scope = Scope(file)
    for match in CPP_CALL.finditer(text):
        value = match.group(2).encode().decode("unicode_escape")
        if match.group(1) in ("popen", "system"):
            reader.shell(value, scope)
        elif not match.group(1).startswith("posix_spawn") or match.group(0).count(",") == 1:
            reader.start([literal(value)], scope)


def javascript(reader, text, file):
    scope = Scope(file)
    for match in JS_CALL.finditer(text):
        value = next(g for g in match.groups()[1:] if g is not None)
        if match.group(1).startswith("execS") or match.group(1) == "exec":
            reader.shell(value, scope)
        else:
            reader.start([literal(value)], scope)
    for match in JS_PATH.finditer(text):
        reader.start([literal(next(g for g in match.groups() if g is not None))], scope)
