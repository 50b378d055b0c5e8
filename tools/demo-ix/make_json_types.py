#!/usr/bin/env python3
"""Derive json_types.json from the Index server's OpenAPI definition of its JSON interface.

    python3 make_json_types.py --openapi openapi.json [--out json_types.json]

Keeps only what the demo server's JSON interface needs: the eleven operations
(their request members and result type) and every type they reach, each as
{member: type}. A type is "string", "int32", "double", "boolean" (byte and
date-time are strings), a type name, ["array", type] or ["map", type]; named
list and map types are resolved to the last two forms.
"""

import argparse
import json
import sys

import ixtypes

SCALARS = {("string", None): "string", ("string", "byte"): "string", ("string", "date-time"): "string",
           ("integer", "int32"): "int32", ("number", "double"): "double", ("boolean", None): "boolean"}


class Deriver:
    def __init__(self, schemas):
        self.schemas = schemas
        self.types = {}

    def shape(self, schema):
        if "$ref" in schema:
            name = schema["$ref"].rsplit("/", 1)[1]
            target = self.schemas[name]
            if "properties" not in target and target.get("type") in ("array", "object"):
                return self.shape(target)            # a named list or map
            self.named(name)
            return name
        kind = schema.get("type")
        if kind == "array":
            return ["array", self.shape(schema["items"])]
        if kind == "object" and "additionalProperties" in schema:
            return ["map", self.shape(schema["additionalProperties"])]
        if kind == "object":
            return ["map", "string"]
        key = (kind, schema.get("format"))
        if key not in SCALARS:
            raise SystemExit("unknown scalar %r" % (key,))
        return SCALARS[key]

    def named(self, name):
        if name in self.types:
            return
        self.types[name] = {}           # stands in while its members refer back to it
        members = self.schemas[name].get("properties", {})
        self.types[name] = {member: self.shape(members[member]) for member in sorted(members)}


def derive(openapi):
    deriver = Deriver(openapi["components"]["schemas"])
    operations = {}
    for operation in ixtypes.OPERATIONS:
        post = openapi["paths"]["/IXServicePortIF/" + operation]["post"]
        request = post["requestBody"]["content"]["application/json"]["schema"]
        answer = deriver.shape(post["responses"]["200"]["content"]["application/json"]["schema"])
        request_type = deriver.shape(request)
        result = deriver.types[answer].get("result")
        operations[operation] = {"request": deriver.types[request_type], "result": result}
    return {"operations": operations, "types": dict(sorted(deriver.types.items()))}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--openapi", required=True)
    parser.add_argument("--out", default="json_types.json")
    args = parser.parse_args()
    with open(args.openapi, encoding="utf-8") as f:
        derived = derive(json.load(f))
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(derived, f, indent=None, separators=(",", ":"), sort_keys=False)
        f.write("\n")
    print("%s: %d operations, %d types" % (args.out, len(derived["operations"]), len(derived["types"])),
          file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
