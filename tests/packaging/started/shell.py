"""The shell's grammar, as far as it tells which words a script starts as
programs: words with their quotes, expansions and command substitutions,
operators, redirections with their here-documents, and the compound commands
(if, while, for, case, functions, subshells, groups) around simple commands.
Quoted text, comments, here-document bodies and the arguments of a command
are data; only the first word of a simple command (and what a substitution
inside any word runs) is a command."""

import re
from dataclasses import dataclass, field


@dataclass
class Var:
    """An expansion: $name, ${name...}, $1, $@; what runs inside ${...}."""
    name: str
    inner: list = field(default_factory=list)


@dataclass
class Sub:
    """A command substitution or process substitution: the tokens it runs."""
    tokens: list


@dataclass
class Array:
    """The words of NAME=(...): data, but for their substitutions."""
    tokens: list


@dataclass
class Word:
    parts: list          # str (literal text), Var, Sub, Array
    quoted: bool = False

    def literal(self):
        """The word's text if it has no expansion in it, else None."""
        return "".join(self.parts) if all(isinstance(p, str) for p in self.parts) else None


@dataclass
class Op:
    text: str


@dataclass
class Heredoc:
    delimiter: str
    expands: bool        # an unquoted delimiter: the body's $(...) runs
    strip: bool          # <<-: leading tabs go
    body: str = ""


@dataclass
class Redirect:
    op: str
    target: Word
    heredoc: Heredoc = None


@dataclass
class Command:
    """A simple command: its assignments, words and redirections."""
    assignments: list
    words: list
    redirects: list


@dataclass
class Function:
    name: str
    body: list           # tokens


BLANK = " \t"
META = " \t\n;&|()<>"
OPERATOR = re.compile(r"(\d*(?:<<<|<<-|<<|>>|>&|<&|>\||<>|>|<)|&>>|&>)|&&|\|\||;;&|;;|;&|\|&|[;&|()]")
NAME = re.compile(r"[A-Za-z_]\w*")
ASSIGNMENT = re.compile(r"([A-Za-z_]\w*)(\[[^]]*\])?\+?=")
SPECIAL = "@*#?$!-0123456789"
ARITHMETIC = "(arithmetic)"


def lex(text, i=0, end=None):
    """The tokens of text from i, to the end or to the ')' or '`' that closes
    a substitution (end); returns them and the index after the closer."""
    tokens, pending, depth = [], [], 0
    while i < len(text):
        c = text[i]
        if c in BLANK:
            i += 1
        elif text.startswith("\\\n", i):
            i += 2
        elif c == "\n":
            tokens.append(Op("\n"))
            i = heredoc_bodies(text, i + 1, pending)
            pending = []
        elif c == "#":
            while i < len(text) and text[i] != "\n":
                i += 1
        elif c == end == "`" or (c == end == ")" and depth == 0):
            return tokens, i + 1
        elif text.startswith(("<(", ">("), i):
            word, i = read_word(text, i)
            tokens.append(word)
        elif text.startswith("((", i):
            # An arithmetic command, as one word that runs nothing.
            i = arithmetic_end(text, i)
            tokens.append(Word([Var(ARITHMETIC)]))
        elif match := OPERATOR.match(text, i):
            op, i = match.group(), match.end()
            if match.group(1):
                while i < len(text) and text[i] in BLANK:
                    i += 1
                target, i = read_word(text, i)
                op, heredoc = op.lstrip("0123456789"), None
                if op in ("<<", "<<-"):
                    heredoc = Heredoc(target.literal() or "", not target.quoted, op == "<<-")
                    pending.append(heredoc)
                tokens.append(Redirect(op, target, heredoc))
            else:
                depth += {"(": 1, ")": -1}.get(op, 0)
                tokens.append(Op(op))
        else:
            word, i = read_word(text, i)
            if text.startswith("(", i) and ASSIGNMENT.fullmatch(word.literal() or ""):
                inner, i = lex(text, i + 1, ")")
                word.parts.append(Array(inner))
            tokens.append(word)
    return tokens, i


def heredoc_bodies(text, i, pending):
    """Reads the bodies of the here-documents begun on the line before i."""
    for heredoc in pending:
        lines = []
        while i < len(text):
            j = text.find("\n", i)
            j = len(text) if j < 0 else j
            line, i = text[i:j], j + 1
            if heredoc.strip:
                line = line.lstrip("\t")
            if line == heredoc.delimiter:
                break
            lines.append(line)
        heredoc.body = "\n".join(lines) + "\n"
    return i


def read_word(text, i):
    parts, quoted, buf = [], False, []

    def flush():
        if buf:
            parts.append("".join(buf))
            buf.clear()
    if text.startswith(("<(", ">("), i):
        inner, i = lex(text, i + 2, ")")
        return Word([Sub(inner)]), i
    while i < len(text) and text[i] not in META:
        c = text[i]
        if c == "\\":
            quoted = True
            if text.startswith("\\\n", i):
                i += 2
                continue
            buf.append(text[i + 1:i + 2])
            i += 2
        elif c == "'":
            quoted = True
            j = text.find("'", i + 1)
            j = len(text) if j < 0 else j
            buf.append(text[i + 1:j])
            i = j + 1
        elif c == '"':
            quoted = True
            flush()
            inner, i = read_double(text, i + 1, '"')
            parts.extend(inner)
        elif c in "$`":
            flush()
            part, i = read_dollar(text, i)
            parts.append(part)
        else:
            buf.append(c)
            i += 1
    flush()
    return Word(parts, quoted), i


def read_double(text, i, close):
    """The parts of double-quoted text from i to close ('"', or None for an
    unquoted here-document's body); returns them and the index after it."""
    parts, buf = [], []
    while i < len(text) and text[i] != close:
        c = text[i]
        if c == "\\" and text[i + 1:i + 2] in '"\\$`\n':
            buf.append(text[i + 1] if text[i + 1] != "\n" else "")
            i += 2
        elif c in "$`":
            if buf:
                parts.append("".join(buf))
                buf = []
            part, i = read_dollar(text, i)
            parts.append(part)
        else:
            buf.append(c)
            i += 1
    if buf:
        parts.append("".join(buf))
    return parts, i + 1


def read_dollar(text, i):
    """The expansion at i ($..., or `...`); returns it and the index after."""
    if text[i] == "`":
        inner, i = lex(text, i + 1, "`")
        return Sub(inner), i
    rest = text[i + 1:i + 2]
    if text.startswith("$((", i):
        return Var(ARITHMETIC), arithmetic_end(text, i + 1)
    if rest == "(":
        inner, i = lex(text, i + 2, ")")
        return Sub(inner), i
    if rest == "{":
        j = i + 2
        indirect = text[j] in "!#" and text[j + 1:j + 2] not in "}"
        name = NAME.match(text, j + indirect)
        name = name.group() if name else text[j + indirect:j + indirect + 1]
        inner, j = read_double(text, j + indirect + len(name), "}")
        return Var(("!" if indirect else "") + name, inner), j
    if rest == "'":
        j = text.find("'", i + 2)
        return text[i + 2:j], j + 1
    if rest == '"':
        inner, j = read_double(text, i + 2, '"')
        return Word(inner), j
    name = NAME.match(text, i + 1)
    if name:
        return Var(name.group()), name.end()
    if rest and rest in SPECIAL:
        return Var(rest), i + 2
    return "$", i + 1


def arithmetic_end(text, i):
    """The index after the (( ... )) that begins at i."""
    depth = 0
    while i < len(text):
        depth += {"(": 1, ")": -1}.get(text[i], 0)
        i += 1
        if depth == 0:
            break
    return i


def substitutions(part):
    """The token lists that run inside a part of a word."""
    if isinstance(part, Sub):
        yield part.tokens
    elif isinstance(part, Array):
        for token in part.tokens:
            for inner in getattr(token, "parts", []):
                yield from substitutions(inner)
    elif isinstance(part, Var):
        for inner in part.inner:
            yield from substitutions(inner)
    elif isinstance(part, Word):
        for inner in part.parts:
            yield from substitutions(inner)


# Words that open or close a compound command where a command may follow.
OPENERS = {"if", "then", "elif", "else", "while", "until", "do", "!", "{", "time"}
CLOSERS = {"fi", "done", "}", "esac"}
CASE_END = {";;", ";&", ";;&"}
PAREN_PAIR = [Op("("), Op(")")]


def commands(tokens):
    """The simple commands and function definitions of tokens, in order, with
    those that a substitution inside them runs before them. A function's
    body is left to its caller (commands(function.body))."""
    current, i = None, 0
    case_patterns = []               # for each open case: reading its patterns?
    while i < len(tokens):
        token = tokens[i]
        i += 1
        if isinstance(token, Op):
            if case_patterns and case_patterns[-1] and token.text == ")":
                case_patterns[-1] = False
            elif case_patterns and token.text in CASE_END:
                case_patterns[-1] = True
            if current:
                yield current
            current = None
            continue
        if isinstance(token, Redirect):
            yield from nested(token.target)
            current = current or Command([], [], [])
            current.redirects.append(token)
            continue
        yield from nested(token)
        keyword = None if token.quoted else token.literal()
        if case_patterns and case_patterns[-1]:
            if keyword == "esac":
                case_patterns.pop()
            continue
        if current and current.words:
            current.words.append(token)
            continue
        if keyword in OPENERS or keyword in CLOSERS:
            if keyword == "esac" and case_patterns:
                case_patterns.pop()
            continue
        if keyword in ("for", "select", "case"):
            # Data up to the line's end (for NAME in WORD...) or to "in"
            # (case WORD in); the loop's words are the values of its NAME.
            start = i
            while i < len(tokens) and tokens[i] not in (Op("\n"), Op(";")) \
                    and not (keyword == "case" and getattr(tokens[i], "parts", None) == ["in"]):
                yield from nested(tokens[i])
                i += 1
            loop = tokens[start:i]
            if keyword == "case":
                i += 1
                case_patterns.append(True)
            elif len(loop) >= 2 and loop[1].literal() == "in":
                yield Command([(loop[0].literal(), word) for word in loop[2:]], [], [])
            continue
        if keyword == "function" or (keyword and tokens[i:i + 2] == PAREN_PAIR):
            if keyword == "function":
                keyword, i = tokens[i].literal(), i + 1
            if tokens[i:i + 2] == PAREN_PAIR:
                i += 2
            while tokens[i] == Op("\n"):
                i += 1
            end = body_end(tokens, i)
            yield Function(keyword, tokens[i + 1:end])
            i = end + 1
            continue
        current = current or Command([], [], [])
        head = token.parts[0] if token.parts and isinstance(token.parts[0], str) else ""
        assignment = ASSIGNMENT.match(head)
        if assignment and not current.words:
            current.assignments.append((assignment.group(1), value_of(token, assignment.end())))
        else:
            current.words.append(token)
    if current:
        yield current


def nested(token):
    """The commands that the substitutions inside a word (or a redirection's
    target) run."""
    token = token.target if isinstance(token, Redirect) else token
    for part in getattr(token, "parts", []):
        for tokens in substitutions(part):
            for command in commands(tokens):
                if isinstance(command, Function):
                    yield from commands(command.body)
                else:
                    yield command


def body_end(tokens, i):
    """The index of the token that closes the compound command at i: the
    matching } of a {, the matching ) of a (."""
    opener, closer = ("{", "}") if isinstance(tokens[i], Word) else ("(", ")")
    depth = 0
    for j in range(i, len(tokens)):
        t = tokens[j]
        mark = t.literal() if isinstance(t, Word) and not t.quoted else t.text if isinstance(t, Op) else None
        depth += (mark == opener) - (mark == closer)
        if depth == 0:
            return j
    return len(tokens) - 1


def value_of(word, start):
    """The value part of an assignment word NAME=VALUE, as a word."""
    parts, skip = [], start
    for part in word.parts:
        if isinstance(part, str) and skip:
            part, skip = part[skip:], max(0, skip - len(part))
            if not part:
                continue
        parts.append(part)
    return Word(parts, word.quoted)


def walk(tokens):
    """Every simple command and function definition of tokens, those in
    function bodies too."""
    for command in commands(tokens):
        yield command
        if isinstance(command, Function):
            yield from walk(command.body)


DECLARATIONS = {"local", "export", "declare", "readonly", "typeset"}


def assignments(tokens):
    """NAME -> the words assigned to it anywhere in the code: NAME=VALUE,
    local and export NAME=VALUE, for NAME in WORD..."""
    found = {}
    for command in walk(tokens):
        if isinstance(command, Function):
            continue
        pairs = list(command.assignments)
        if command.words and command.words[0].literal() in DECLARATIONS:
            for word in command.words[1:]:
                head = word.parts[0] if word.parts and isinstance(word.parts[0], str) else ""
                match = ASSIGNMENT.match(head)
                if match:
                    pairs.append((match.group(1), value_of(word, match.end())))
        for name, value in pairs:
            found.setdefault(name, []).append(value)
    return found
