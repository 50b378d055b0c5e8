"""The archive the demo server answers from, read from a JSON file.

See README.md for the file format. Loading checks the file and ends with an
ArchiveError that says what is wrong, so a broken fixture fails clearly.
"""

import json
import re

import constants


class ArchiveError(Exception):
    pass


_PLACEHOLDER = re.compile(r"\{(\w+)(?::0(\d+))?\}")


def fill(template, variables):
    """Replace {name} and {name:0W} (zero-padded to W) by variables; unknown names stay as they are."""
    def one(match):
        name, width = match.group(1), match.group(2)
        if name not in variables:
            return match.group(0)
        value = str(variables[name])
        return value.zfill(int(width)) if width else value
    return _PLACEHOLDER.sub(one, template)


def wildcard_pattern(text):
    """Search text -> compiled pattern: "*" matches any run of characters, case is ignored."""
    return re.compile(".*".join(re.escape(part) for part in text.split("*")), re.IGNORECASE | re.DOTALL)


class Mask:
    def __init__(self, ident, name, lines):
        self.id = ident
        self.name = name
        self.lines = lines          # [(name, key)]
        self.position = {key: i for i, (_, key) in reversed(list(enumerate(lines)))}


class Document:
    def __init__(self, ident, name, mask, idate, xdate, values, acl, url):
        self.id = ident
        self.name = name
        self.mask = mask            # Mask
        self.idate = idate
        self.xdate = xdate
        self.values = values        # {line key: [texts]}
        self.acl = acl              # [(access bits, id, type constant)]
        self.url = url              # None: no document version


class Principal:
    """A user or a group: id, name, direct groups, access keys."""

    def __init__(self, ident, name, groups, keys):
        self.id = ident
        self.name = name
        self.groups = groups
        self.keys = keys


def _need(entry, field, kind, where):
    value = entry.get(field) if isinstance(entry, dict) else None
    if not isinstance(value, kind) or isinstance(value, bool) and kind is not bool:
        raise ArchiveError("%s: field %r missing or not %s" % (where, field, getattr(kind, "__name__", kind)))
    return value


def _section(data, name):
    entries = data.get(name, [])
    if not isinstance(entries, list):
        raise ArchiveError("%r must be a list" % name)
    return entries


def _int_list(entry, field, where):
    values = entry.get(field, [])
    if not isinstance(values, list) or not all(isinstance(v, int) and not isinstance(v, bool) for v in values):
        raise ArchiveError("%s: %r must be a list of numbers" % (where, field))
    return values


class Archive:
    def __init__(self, data):
        if not isinstance(data, dict):
            raise ArchiveError("the archive must be a JSON object")
        self.accounts = {}
        for i, entry in enumerate(_section(data, "accounts")):
            where = "accounts[%d]" % i
            self.accounts[_need(entry, "name", str, where)] = _need(entry, "password", str, where)
        self.masks = []
        self.masks_by_id = {}
        for i, entry in enumerate(_section(data, "masks")):
            self._add_mask(entry, "masks[%d]" % i)
        self.keys = {}
        for i, entry in enumerate(_section(data, "keys")):
            where = "keys[%d]" % i
            self.keys[_need(entry, "id", int, where)] = _need(entry, "name", str, where)
        self.users = self._principals(_section(data, "users"), "users")
        self.groups = self._principals(_section(data, "groups"), "groups")
        self.documents = []
        self.documents_by_id = {}
        for i, entry in enumerate(_section(data, "documents")):
            self._add_document(entry, "documents[%d]" % i)
        for i, entry in enumerate(_section(data, "generate")):
            self._generate(entry, "generate[%d]" % i)
        self.documents.sort(key=lambda d: d.id)

    @classmethod
    def load(cls, path):
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except OSError as e:
            raise ArchiveError("cannot read %s: %s" % (path, e.strerror or e)) from None
        except ValueError as e:
            raise ArchiveError("%s is not valid JSON: %s" % (path, e)) from None
        return cls(data)

    # ------------------------------------------------------------ building

    def _add_mask(self, entry, where):
        ident = _need(entry, "id", int, where)
        if ident in self.masks_by_id:
            raise ArchiveError("%s: mask id %d used twice" % (where, ident))
        lines = []
        for j, line in enumerate(_need(entry, "lines", list, where)):
            lines.append((_need(line, "name", str, "%s.lines[%d]" % (where, j)),
                          _need(line, "key", str, "%s.lines[%d]" % (where, j))))
        if len(lines) > 50:
            raise ArchiveError("%s: a mask has at most 50 lines" % where)
        mask = Mask(ident, _need(entry, "name", str, where), lines)
        self.masks.append(mask)
        self.masks_by_id[ident] = mask

    def _principals(self, entries, section):
        found = {}
        for i, entry in enumerate(entries):
            where = "%s[%d]" % (section, i)
            ident = _need(entry, "id", int, where)
            if ident in found:
                raise ArchiveError("%s: id %d used twice" % (where, ident))
            found[ident] = Principal(ident, _need(entry, "name", str, where),
                                     _int_list(entry, "groups", where), _int_list(entry, "keys", where))
        return found

    def _acl(self, entries, where):
        if not isinstance(entries, list):
            raise ArchiveError("%s: 'acl' must be a list" % where)
        acl = []
        for j, item in enumerate(entries):
            here = "%s.acl[%d]" % (where, j)
            kind = _need(item, "type", str, here)
            if not isinstance(kind, str) or kind not in constants.ACL_TYPES:
                raise ArchiveError("%s: type must be one of %s" % (here, ", ".join(constants.ACL_TYPES)))
            access = 0
            for right in _need(item, "rights", list, here):
                if not isinstance(right, str) or right not in constants.RIGHTS:
                    raise ArchiveError("%s: unknown right %r (known: %s)" % (here, right, ", ".join(constants.RIGHTS)))
                access |= constants.RIGHTS[right]
            acl.append((access, _need(item, "id", int, here), constants.ACL_TYPES[kind]))
        return acl

    def _add_document(self, entry, where):
        ident = _need(entry, "id", int, where)
        if ident in self.documents_by_id:
            raise ArchiveError("%s: document id %d used twice" % (where, ident))
        mask = self.masks_by_id.get(_need(entry, "mask", int, where))
        if mask is None:
            raise ArchiveError("%s: unknown mask %r" % (where, entry.get("mask")))
        values = {}
        raw_values = entry.get("values", {})
        if not isinstance(raw_values, dict):
            raise ArchiveError("%s: 'values' must be an object of line key to text" % where)
        for key, value in raw_values.items():
            texts = value if isinstance(value, list) else [value]
            if not all(isinstance(t, str) for t in texts):
                raise ArchiveError("%s: value of %r must be a text or a list of texts" % (where, key))
            values[key] = texts
        url = entry.get("url")
        if url is not None and not isinstance(url, str):
            raise ArchiveError("%s: 'url' must be a text or null" % where)
        dates = [entry.get(field, "") for field in ("idate", "xdate")]
        if not all(isinstance(d, str) for d in dates):
            raise ArchiveError("%s: 'idate' and 'xdate' must be texts" % where)
        doc = Document(ident, _need(entry, "name", str, where), mask, dates[0], dates[1],
                       values, self._acl(entry.get("acl", []), where), url)
        self.documents.append(doc)
        self.documents_by_id[ident] = doc

    def _generate(self, entry, where):
        """Expand one generator entry into count documents (see README.md)."""
        count = _need(entry, "count", int, where)
        first = _need(entry, "firstId", int, where)
        values = entry.get("values", {})
        if not isinstance(values, dict):
            raise ArchiveError("%s: 'values' must be an object of line key to text" % where)

        def pick(setting, n):
            if isinstance(setting, dict) and "cycle" in setting:
                options = setting["cycle"]
                if not isinstance(options, list) or not options:
                    raise ArchiveError("%s: 'cycle' needs a non-empty list" % where)
                return options[(n - 1) % len(options)]
            return setting

        for n in range(1, count + 1):
            variables = {"n": n, "id": first + n - 1, "m": (n - 1) % 12 + 1, "d": (n - 1) % 28 + 1}

            def text(setting):
                value = pick(setting, n)
                return fill(value, variables) if isinstance(value, str) else value

            doc = {"id": first + n - 1, "mask": entry.get("mask"), "name": text(entry.get("name", "")),
                   "idate": text(entry.get("idate", "")), "xdate": text(entry.get("xdate", "")),
                   "values": {k: text(v) for k, v in values.items()},
                   "acl": pick(entry.get("acl", []), n), "url": text(entry.get("url"))}
            self._add_document(doc, "%s (document %d)" % (where, n))

    # ------------------------------------------------------------ lookups

    def find_mask(self, text):
        """A mask by name (exact, then ignoring case) or by id text; None if there is none."""
        for mask in self.masks:
            if mask.name == text:
                return mask
        folded = text.casefold()
        for mask in self.masks:
            if mask.name.casefold() == folded:
                return mask
        text = text.strip()
        if text.lstrip("-").isdigit():
            return self.masks_by_id.get(int(text))
        return None

    def find_principal(self, text, table):
        """A user or group by name (ignoring case) or by id text."""
        folded = text.casefold()
        for principal in table.values():
            if principal.name.casefold() == folded:
                return principal
        text = text.strip()
        if text.lstrip("-").isdigit():
            return table.get(int(text))
        return None

    def groups_of(self, principal, recursive):
        """The groups a user or group belongs to, nearest first, each once."""
        result, seen = [], set()
        pending = list(principal.groups)
        while pending:
            ident = pending.pop(0)
            group = self.groups.get(ident)
            if group is None or ident in seen:
                continue
            seen.add(ident)
            result.append(group)
            if recursive:
                pending.extend(group.groups)
        return result

    def search(self, mask, conditions, name_pattern=None):
        """Documents of mask (None: every mask) whose values match every condition, in id order.

        conditions: [(line key, compiled pattern)]. A document matches a
        condition when one of its values under that key matches as a whole.
        """
        hits = []
        for doc in self.documents:
            if mask is not None and doc.mask is not mask:
                continue
            if name_pattern is not None and not name_pattern.fullmatch(doc.name):
                continue
            if all(any(p.fullmatch(v) for v in doc.values.get(key, ())) for key, p in conditions):
                hits.append(doc)
        return hits
