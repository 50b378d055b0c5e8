"""The archive file, the benchmark archive, the command line and run-with-server."""

import os
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import archive
import constants
import ixtypes
import make_archive
import make_json_types
from tests import ixclient
from tests.ixclient import find_info, obj_key

RUN_WITH_SERVER = os.path.join(ixclient.SERVER_DIR, "run-with-server")


def minimal(**extra):
    data = {"masks": [{"id": 1, "name": "M", "lines": [{"name": "L", "key": "K"}]}],
            "documents": [{"id": 10, "mask": 1, "name": "D", "values": {"K": "v"}}]}
    data.update(extra)
    return data


class ArchiveFileTest(unittest.TestCase):
    def test_sample_archive(self):
        a = archive.Archive.load(ixclient.SAMPLE)
        masks = {m.name: m for m in a.masks}
        self.assertGreaterEqual(len([d for d in a.documents if d.mask is masks["Lieferschein"]]), 120)
        self.assertEqual(len(masks["Vollerfassung"].lines), 50)
        self.assertTrue({"beta", "Alpha", "alpha", "Zahlen", "Ärzte"} <= set(masks))
        self.assertEqual(a.find_principal("root", a.users).id, 73)
        self.assertEqual(a.find_principal("Administrator", a.users).id, 0)
        kinds = {kind for d in a.documents for _, _, kind in d.acl}
        self.assertEqual(kinds, {constants.TYPE_USER, constants.TYPE_GROUP, constants.TYPE_KEY})
        self.assertTrue(any(not d.acl for d in a.documents))
        self.assertTrue(any(d.url is None for d in a.documents))

    def test_generator_expands_templates_and_cycles(self):
        data = minimal(generate=[{"mask": 1, "count": 3, "firstId": 500, "name": "G{n:03}-{id}",
                                  "idate": "2009{m:02}{d:02}", "values": {"K": {"cycle": ["a", "b"]}},
                                  "acl": {"cycle": [[], [{"type": "key", "id": 4, "rights": ["read"]}]]},
                                  "url": "{base}doc/{id}"}])
        docs = archive.Archive(data).documents
        self.assertEqual([(d.id, d.name, d.idate, d.values["K"], d.url) for d in docs[1:]],
                         [(500, "G001-500", "20090101", ["a"], "{base}doc/500"),
                          (501, "G002-501", "20090202", ["b"], "{base}doc/501"),
                          (502, "G003-502", "20090303", ["a"], "{base}doc/502")])
        self.assertEqual([d.acl for d in docs[1:]], [[], [(constants.LUR_READ, 4, constants.TYPE_KEY)], []])

    def test_groups_in_a_circle_are_each_listed_once(self):
        a = archive.Archive(minimal(groups=[{"id": 1, "name": "A", "groups": [2]}, {"id": 2, "name": "B", "groups": [1]}],
                                    users=[{"id": 5, "name": "u", "groups": [1, 2]}]))
        self.assertEqual([g.id for g in a.groups_of(a.users[5], recursive=True)], [1, 2])

    def test_errors_say_what_is_wrong(self):
        cases = [
            ([], "JSON object"),
            (minimal(masks=[{"id": 1, "name": "M"}]), "masks[0]: field 'lines'"),
            (minimal(masks=[{"id": "1", "name": "M", "lines": []}]), "masks[0]: field 'id'"),
            (minimal(documents=[{"id": 1, "mask": 99, "name": "x"}]), "unknown mask 99"),
            (minimal(documents=[{"id": 1, "mask": 1, "name": "x", "acl": [{"type": "robot", "id": 1,
                                                                           "rights": []}]}]), "type must be"),
            (minimal(documents=[{"id": 1, "mask": 1, "name": "x", "acl": [{"type": "user", "id": 1,
                                                                           "rights": ["fly"]}]}]), "unknown right"),
            (minimal(documents=[{"id": 1, "mask": 1, "name": "x", "values": {"K": 5}}]), "must be a text"),
            (minimal(documents=[{"id": 1, "mask": 1, "name": "x"}, {"id": 1, "mask": 1, "name": "y"}]),
             "used twice"),
            (minimal(users=[{"id": 1, "name": "u", "groups": ["g"]}]), "list of numbers"),
            (minimal(generate=[{"mask": 1, "firstId": 1}]), "field 'count'"),
            (minimal(masks=[{"id": 1, "name": "M", "lines": [{"name": "L", "key": "K"}] * 51}]), "at most 50"),
            (minimal(documents={"id": 1}), "'documents' must be a list"),
            (minimal(documents=[{"id": 1, "mask": 1, "name": "x", "idate": 2008}]), "must be texts"),
            (minimal(generate=[{"mask": 1, "count": 1, "firstId": 1, "values": [1]}]), "'values' must be"),
            (minimal(generate=[{"mask": 1, "count": 2, "firstId": 1, "name": 7}]), "field 'name'"),
            (minimal(generate=[{"mask": 1, "count": 1, "firstId": 1, "acl": {"cycle": []}}]), "non-empty list"),
        ]
        for data, message in cases:
            with self.subTest(message):
                with self.assertRaises(archive.ArchiveError) as caught:
                    archive.Archive(data)
                self.assertIn(message, str(caught.exception))

    def test_server_refuses_a_broken_archive_file(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "broken.json")
            with open(path, "w") as f:
                f.write("{ not json")
            for archive_path, message in ((path, "not valid JSON"), (os.path.join(tmp, "none.json"), "cannot read")):
                with self.subTest(message):
                    run = subprocess.run([sys.executable, ixclient.SERVER, "--port", "0", "--archive", archive_path],
                                         capture_output=True, text=True, timeout=30)
                    self.assertEqual(run.returncode, 2)
                    self.assertEqual(run.stdout, "")
                    self.assertIn(message, run.stderr)

    def test_server_reports_a_port_in_use(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            run = subprocess.run([sys.executable, ixclient.SERVER, "--port", str(taken.getsockname()[1])],
                                 capture_output=True, text=True, timeout=30)
        self.assertEqual(run.returncode, 2)
        self.assertIn("cannot start", run.stderr)


class BenchmarkArchiveTest(unittest.TestCase):
    def test_thousand_hits_all_visible_to_the_user(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "big.json")
            self.assertEqual(make_archive.main(["--out", path, "--user", "benchuser"]), 0)
            self.assertLess(os.path.getsize(path), 64 * 1024)
            server = ixclient.ServerProcess(archive=path)
            try:
                client = ixclient.IxClient(server.base)
                client.login()
                sord_z = client.const("SORD", "mbAllIndex")
                result = client.call("findFirstSords", find_info(make_archive.MASK_ID, [
                    None, obj_key(1, "KUNDE", make_archive.HIT_VALUE)]), 50, sord_z)
                sords = result["sords"]
                while result["moreResults"] == "true":
                    result = client.call("findNextSords", result["searchId"], len(sords), 50, sord_z)
                    sords += result["sords"]
                user = client.call("checkoutUsers", ixclient.Array("xsd:string", ["benchuser"]),
                                   client.const("CHECKOUT_USERS", "BY_IDS"), client.const("LOCK", "NO"))[0]
                groups = client.call("checkoutUsers", ixclient.Array("xsd:string", [user["id"]]),
                                     client.const("CHECKOUT_USERS", "GROUPS_OF_MEMBER_RECURSIVE"),
                                     client.const("LOCK", "NO"))
                client.close()
            finally:
                server.stop()
        self.assertEqual(len({s["id"] for s in sords}), 1000)
        c = client.constants
        grants = {(c["ACL_ITEM"]["TYPE_USER"], user["id"])}
        grants |= {(c["ACL_ITEM"]["TYPE_GROUP"], g["id"]) for g in groups}
        grants |= {(c["ACL_ITEM"]["TYPE_KEY"], k) for g in [user] + groups for k in g["keylist"]}
        read = int(c["ACCESS"]["LUR_READ"])
        for sord in sords:
            entries = sord["aclItems"]
            self.assertTrue(not entries or any(int(a["access"]) & read and (a["type"], a["id"]) in grants
                                               for a in entries), sord)


def read_text(path):
    try:
        with open(path) as f:
            return f.read()
    except FileNotFoundError:
        return ""


class RunWithServerTest(unittest.TestCase):
    def run_tool(self, *command, **kwargs):
        return subprocess.run([sys.executable, RUN_WITH_SERVER] + list(command), capture_output=True, text=True,
                              timeout=60, **kwargs)

    def test_exports_the_address_and_passes_the_status_on(self):
        script = ("import json, os, sys, urllib.request\n"
                  "base = os.environ['DEMO_IX_BASE']\n"
                  "urllib.request.urlopen(base + 'ix?WSDL').read()\n"
                  "log = [json.loads(line) for line in open(os.environ['DEMO_IX_LOG'])]\n"
                  "print(base, os.environ['DEMO_IX_PORT'], [e['operation'] for e in log])\n"
                  "sys.exit(7)\n")
        run = self.run_tool("--ticket-lifetime", "5", "--", sys.executable, "-c", script)
        self.assertEqual(run.returncode, 7, run.stderr)
        base, port, operations = run.stdout.split(maxsplit=2)
        self.assertEqual(base, "http://127.0.0.1:%s/" % port)
        self.assertEqual(operations.strip(), "['WSDL']")
        with self.assertRaises(OSError):
            socket.create_connection(("127.0.0.1", int(port)), timeout=2).close()

    def test_usage_and_start_failures(self):
        cases = [((), 2), (("--", ), 2), (("--archive", "/nonexistent/archive.json", "--", "true"), 125),
                 (("--", "/nonexistent/program"), 127)]
        for args, status in cases:
            with self.subTest(args=args):
                self.assertEqual(self.run_tool(*args).returncode, status)

    @unittest.skipUnless(hasattr(signal, "SIGTERM") and os.name == "posix", "POSIX signals")
    def test_a_signal_stops_command_and_server(self):
        with tempfile.TemporaryDirectory() as tmp:
            ready = os.path.join(tmp, "port")
            script = ("import os, time\n"
                      "open(%r, 'w').write(os.environ['DEMO_IX_PORT'])\n"
                      "time.sleep(60)\n" % ready)
            tool = subprocess.Popen([sys.executable, RUN_WITH_SERVER, "--", sys.executable, "-c", script])
            try:
                deadline = time.monotonic() + 30
                while not read_text(ready):
                    self.assertLess(time.monotonic(), deadline)
                    time.sleep(0.05)
                port = int(read_text(ready))
                tool.send_signal(signal.SIGTERM)
                self.assertEqual(tool.wait(30), 128 + signal.SIGTERM)
            finally:
                if tool.poll() is None:
                    tool.kill()
                    tool.wait()
        with self.assertRaises(OSError):
            socket.create_connection(("127.0.0.1", port), timeout=2).close()


class JsonTypesTest(unittest.TestCase):
    """make_json_types keeps the operations and the types they reach, resolving named lists and maps."""

    @staticmethod
    def definition():
        def ref(name):
            return {"$ref": "#/components/schemas/" + name}

        schemas = {
            "ClientInfo": {"type": "object", "properties": {"ticket": {"type": "string"},
                                                             "options": {"type": "integer", "format": "int32"}}},
            "Node": {"type": "object", "properties": {"next": ref("Node"), "names": ref("ListOfString"),
                                                       "byName": ref("MapToNode"), "size": {"type": "string"},
                                                       "weight": {"type": "number", "format": "double"},
                                                       "stamp": {"type": "string", "format": "date-time"}}},
            "ListOfString": {"type": "array", "items": {"type": "string"}},
            "MapToNode": {"type": "object", "additionalProperties": ref("Node")},
            "Unreached": {"type": "object", "properties": {"x": {"type": "boolean"}}},
        }
        paths = {}
        for operation in ixtypes.OPERATIONS:
            schemas["BRequest_IXServicePortIF_" + operation] = {"type": "object", "properties": {"ci": ref("ClientInfo")}}
            schemas["BResult_" + operation] = {"type": "object", "properties": {"exception": {"type": "string"}}}
            paths["/IXServicePortIF/" + operation] = {"post": {
                "requestBody": {"content": {"application/json": {"schema": ref("BRequest_IXServicePortIF_" + operation)}}},
                "responses": {"200": {"content": {"application/json": {"schema": ref("BResult_" + operation)}}}}}}
        schemas["BResult_findFirstSords"]["properties"]["result"] = {"type": "array", "items": ref("Node")}
        return {"paths": paths, "components": {"schemas": schemas}}

    def test_derived_operations_and_types(self):
        derived = make_json_types.derive(self.definition())
        self.assertEqual(derived["operations"]["findFirstSords"], {"request": {"ci": "ClientInfo"},
                                                                   "result": ["array", "Node"]})
        self.assertEqual(derived["operations"]["alive"], {"request": {"ci": "ClientInfo"}, "result": None})
        self.assertEqual(derived["types"]["Node"], {"byName": ["map", "Node"], "names": ["array", "string"],
                                                    "next": "Node", "size": "string", "stamp": "string",
                                                    "weight": "double"})
        self.assertEqual(derived["types"]["ClientInfo"], {"options": "int32", "ticket": "string"})
        self.assertNotIn("Unreached", derived["types"])
        self.assertNotIn("ListOfString", derived["types"])

    def test_an_unknown_scalar_stops_it(self):
        definition = self.definition()
        definition["components"]["schemas"]["ClientInfo"]["properties"]["ticket"] = {"type": "integer",
                                                                                      "format": "int64"}
        with self.assertRaises(SystemExit):
            make_json_types.derive(definition)
