"""Validates layout documents against the layout schema with a standard validator (Debian's
python3-jsonschema), for the unit tests that compare its verdicts with the lint's.

usage: validate_layouts.py SCHEMA FILE...
Prints one line a file: a JSON array of the instance paths (JSON pointers) of its errors, the
schema's own check included (draft 2020-12)."""

import json
import sys

from jsonschema import Draft202012Validator


def pointer(path):
    return "".join("/" + str(token).replace("~", "~0").replace("/", "~1") for token in path)


def main(schema_path, files):
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    Draft202012Validator.check_schema(schema)
    validator = Draft202012Validator(schema)
    for name in files:
        with open(name, encoding="utf-8") as f:
            document = json.load(f)
        errors = sorted({pointer(error.absolute_path) for error in validator.iter_errors(document)})
        print(json.dumps(errors))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
