#!/usr/bin/python3
"""The documentation against the tree: README.md and docs/*.md may name only
what is there. Each line of theirs is read as text, and fails the check when
  - a relative link or image does not resolve, or its anchor is no heading
    of the document it points into (GitHub's anchors: the heading in lower
    case, its punctuation dropped, spaces as hyphens, -1, -2 ... for repeats);
  - a path of the tree in code (`ci/50-fuzz.sh`, `tests/web/`: a path whose
    first part is at the top of the tree, or a bare name of a script or
    source file) is not a file or folder of it, or one that git ignores
    (but for the publisher's key, which the publisher commits);
  - a VELMORA_ name, anywhere, or a -DNAME= option is not read by the code
    (found as a word in the tree's files other than the documents);
  - a ctest -R/-E pattern in code matches no test of the build, a -L/-LE
    pattern no label (each alternative of a pattern on its own), a name
    after "label" or "labels", or in a table's column headed "Label", is no
    label, a GoogleTest case (`Suite.Case`)
    is no test, and a snake_case name in code is none of: a test or label of
    the build, a test or target that a CMakeLists.txt defines (the Windows
    build's, and tests of options this build lacks), a word of the code.
The build's tests and labels are what `ctest --show-only=json-v1` lists for
BUILD_DIR. Each finding names the document and line.
Usage: check-docs.py SOURCE_DIR BUILD_DIR"""

import fnmatch
import json
import os
import re
import subprocess
import sys
from pathlib import Path

SOURCE = Path(sys.argv[1]).resolve()
BUILD = Path(sys.argv[2]).resolve()
TEXT_SUFFIXES = {"", ".sh", ".py", ".cpp", ".h", ".cmake", ".in", ".txt", ".js", ".json",
                 ".css", ".rc", ".xpm", ".nsi", ".supp", ".dict", ".webmanifest"}
SOURCE_FILE = re.compile(r"^[\w.+-]+\.(sh|py|cpp|h|cmake|in)$")
SNAKE = re.compile(r"^[a-z][a-z0-9]*(?:_[a-z0-9]+)+$")
GTEST_CASE = re.compile(r"^[A-Z]\w*\.[A-Z]\w*$")
VELMORA_NAME = re.compile(r"\bVELMORA_[A-Z0-9_]*[A-Z0-9]\b")
D_OPTION = re.compile(r"(?<![\w-])-D([A-Za-z_][A-Za-z0-9_]*)=")
LINK = re.compile(r"!?\[(?:[^\]`]|`[^`]*`)*\]\(([^()\s]+)(?:\s+\"[^\"]*\")?\)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
LABEL_LIST = re.compile(r"\blabels?\s+((?:`[^`]+`(?:,\s*|\s+and\s+|\s+or\s+)?)+)")


def ignore_patterns():
    path = SOURCE / ".gitignore"
    lines = path.read_text(encoding="utf-8").splitlines() if path.exists() else []
    return [line.strip() for line in lines if line.strip() and not line.startswith("#")]


IGNORED = ignore_patterns() + ["/.git/"]


def ignored(relative):
    """Whether .gitignore leaves out the tree's path RELATIVE (or a folder of it)."""
    parts = relative.split("/")
    for depth in range(1, len(parts) + 1):
        prefix = "/".join(parts[:depth])
        is_dir = depth < len(parts) or (SOURCE / prefix).is_dir()
        for pattern in IGNORED:
            dir_only = pattern.endswith("/")
            body = pattern.rstrip("/")
            if dir_only and not is_dir:
                continue
            if "/" in body:
                if fnmatch.fnmatchcase(prefix, body.lstrip("/")):
                    return True
            elif fnmatch.fnmatchcase(parts[depth - 1], body):
                return True
    return False


def tree_files():
    for top, dirs, files in os.walk(SOURCE):
        rel_top = os.path.relpath(top, SOURCE)
        rel_top = "" if rel_top == "." else rel_top + "/"
        dirs[:] = [d for d in dirs if not ignored(rel_top + d)]
        for name in files:
            if not ignored(rel_top + name):
                yield rel_top + name


FILES = sorted(tree_files())
DOCS = [f for f in FILES if f == "README.md" or re.fullmatch(r"docs/[^/]+\.md", f)]
TOP_ENTRIES = {f.split("/")[0] for f in FILES}
BASENAMES = {f.rsplit("/", 1)[-1] for f in FILES}
THIS = str(Path(__file__).resolve().relative_to(SOURCE)) if Path(__file__).resolve().is_relative_to(SOURCE) else ""
CODE_TEXT = "\n".join(
    (SOURCE / f).read_text(encoding="utf-8", errors="replace") for f in FILES
    if not f.endswith(".md") and f != THIS and Path(f).suffix in TEXT_SUFFIXES)
CODE_WORDS = set(re.findall(r"\w+", CODE_TEXT))
CMAKE_TEXT = "\n".join((SOURCE / f).read_text(encoding="utf-8") for f in FILES
                       if f.endswith("CMakeLists.txt") or f.endswith(".cmake"))
# Tests that a CMakeLists.txt defines by name: the Windows build's, and
# those of options that this build may not have.
DEFINED_TESTS = set(re.findall(r"\badd_test\(\s*NAME\s+([\w.]+)", CMAKE_TEXT))
DEFINED = DEFINED_TESTS | set(
    re.findall(r"\badd_(?:executable|library|custom_target)\(\s*([\w.]+)", CMAKE_TEXT))
# Files that the documents tell the publisher to add, and the code reads.
PUBLISHER_FILES = {"packaging/release-key.asc", "packaging/release-certificate.pem"}


def build_tests():
    shown = subprocess.run(["ctest", "--test-dir", str(BUILD), "--show-only=json-v1"],
                           capture_output=True, text=True, check=True,
                           env=dict(os.environ, LC_ALL="C.UTF-8"))
    tests, labels = set(), set()
    for test in json.loads(shown.stdout)["tests"]:
        tests.add(test["name"])
        for prop in test.get("properties", []):
            if prop["name"] == "LABELS":
                labels.update(prop["value"])
    return tests, labels


TESTS, LABELS = build_tests()


def slug(heading):
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = re.sub(r"[^\w\- ]", "", text.strip().lower())
    return text.replace(" ", "-")


def anchors(document):
    seen, found = {}, set()
    for line, _ in prose_lines(document):
        match = HEADING.match(line)
        if match:
            base = slug(match.group(2))
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else f"{base}-{count}")
    return found


def prose_lines(document):
    """(line, is_code) for each line: fenced and indented code blocks are code."""
    fenced = False
    previous_blank, previous_code = True, False
    for line in (SOURCE / document).read_text(encoding="utf-8").splitlines():
        if line.lstrip().startswith("```"):
            fenced = not fenced
            yield line, True
            continue
        code = fenced or (line.startswith(("    ", "\t")) and (previous_blank or previous_code)
                          and line.strip() != "")
        if line.strip() == "" and previous_code:
            code = True        # a blank line inside an indented block
        yield line, code
        previous_blank, previous_code = line.strip() == "", code and line.strip() != ""


def logical_lines(document):
    """(number, text, is_code): a line of prose whose code span goes on in the
    next line is read with it, under its first line's number."""
    pending = None
    for number, (line, code) in enumerate(prose_lines(document), 1):
        if pending:
            start, text = pending
            if code or not line.strip():
                yield start, text, False
                pending = None
            else:
                text += " " + line.strip()
                pending = (start, text) if text.count("`") % 2 else None
                if not pending:
                    yield start, text, False
                continue
        if not code and line.count("`") % 2:
            pending = (number, line)
        else:
            yield number, line, code
    if pending:
        yield pending[0], pending[1], False


def alternatives(pattern):
    """The pattern once for each alternative of its first group or of itself."""
    depth, start = 0, None
    for i, char in enumerate(pattern):
        if char == "\\":
            continue
        if char == "(":
            if depth == 0:
                start = i
            depth += 1
        elif char == ")":
            depth -= 1
            if depth == 0:
                inner = split_top(pattern[start + 1:i])
                if len(inner) > 1:
                    return [p for alt in inner
                            for p in alternatives(pattern[:start] + alt + pattern[i + 1:])]
                break
    parts = split_top(pattern)
    if len(parts) > 1:
        return [p for alt in parts for p in alternatives(alt)]
    return [pattern]


def split_top(pattern):
    parts, depth, current = [], 0, ""
    for char in pattern:
        depth += char == "("
        depth -= char == ")"
        if char == "|" and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += char
    return parts + [current]


def check_ctest(words, say):
    """A ctest command's patterns; one on another build than BUILD_DIR (the
    Windows or a cross build) may also match a test that a CMakeLists.txt names."""
    test_dir = words[words.index("--test-dir") + 1] if "--test-dir" in words[:-1] else ""
    own = test_dir in ("", "build", str(BUILD))
    for i, word in enumerate(words[:-1]):
        kind = {"-R": "test", "-E": "test", "--tests-regex": "test", "--exclude-regex": "test",
                "-L": "label", "-LE": "label", "--label-regex": "label",
                "--label-exclude": "label"}.get(word)
        if not kind:
            continue
        names = LABELS if kind == "label" else TESTS if own else TESTS | DEFINED_TESTS
        for pattern in alternatives(words[i + 1].strip("'\"")):
            if not any(re.search(pattern, name) for name in names):
                say(f"ctest {word} '{pattern}' matches no {kind} of the build")


def check_word(word, say):
    word = word.strip("'\"(),;:").rstrip(".")
    if not word or any(c in word for c in "*?[]{}$<>|=~") or "..." in word:
        return
    path = word[2:] if word.startswith("./") else word
    if "/" in path and not path.startswith("/") and path.split("/")[0] in TOP_ENTRIES:
        plain = path.rstrip("/")
        if plain not in PUBLISHER_FILES and (not (SOURCE / plain).exists() or ignored(plain)):
            say(f"`{path}` is no file or folder of the tree")
    elif "/" not in path and SOURCE_FILE.match(path) and path not in BASENAMES:
        say(f"`{path}` is no file of the tree")
    elif GTEST_CASE.match(word) and word not in TESTS and word not in DEFINED:
        say(f"`{word}` is no test of the build")
    elif SNAKE.match(word) and not ({word} & (TESTS | LABELS | DEFINED | CODE_WORDS)):
        say(f"`{word}` is no test, label or target of the build, nor a name of the code")


def check_document(document):
    findings = []
    headings = {document: anchors(document)}
    label_table = False
    for number, line, code in logical_lines(document):
        def say(message):
            findings.append(f"{document}:{number}: {message}")
        # A table whose first column is headed "Label" lists labels there.
        if not code and line.startswith("|"):
            first = line.strip("|").split("|")[0].strip()
            if first == "Label":
                label_table = True
            elif label_table and not set(first) <= set("-: "):
                for label in re.findall(r"`([^`]+)`", first):
                    if label not in LABELS:
                        say(f"`{label}` is no label of the build")
        else:
            label_table = False
        for name in set(VELMORA_NAME.findall(line)):
            if name not in CODE_WORDS:
                say(f"{name} is read nowhere in the code")
        for option in set(D_OPTION.findall(line)):
            if not option.startswith("CMAKE_") and option not in CODE_WORDS:
                say(f"-D{option} is read nowhere in the code")
        spans = [line] if code else re.findall(r"`([^`]+)`", line)
        for span in spans:
            words = span.split()
            if "ctest" in words:
                check_ctest(words[words.index("ctest"):], say)
            for word in words:
                check_word(word, say)
        if code:
            continue
        for target in LINK.findall(line):
            if re.match(r"^[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            resolved = (SOURCE / document).parent / path if path else SOURCE / document
            relative = os.path.relpath(resolved, SOURCE)
            if relative.startswith("..") or not resolved.exists() or ignored(relative):
                say(f"link {target}: no {relative} in the tree")
                continue
            if anchor and relative.endswith(".md"):
                if relative not in headings:
                    headings[relative] = anchors(relative)
                if anchor not in headings[relative]:
                    say(f"link {target}: no heading #{anchor} in {relative}")
            elif anchor and not re.fullmatch(r"L\d+(-L\d+)?", anchor):
                say(f"link {target}: #{anchor} in a file that is not a document")
        for listed in LABEL_LIST.findall(line):
            for label in re.findall(r"`([^`]+)`", listed):
                if label not in LABELS:
                    say(f"`{label}` is no label of the build")
    return findings


findings = [f for document in DOCS for f in check_document(document)]
for finding in findings:
    print(finding)
print(f"check-docs: {len(DOCS)} documents, {len(findings)} findings")
sys.exit(1 if findings else 0)
