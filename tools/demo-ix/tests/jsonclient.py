"""A minimal client of the demo server's JSON interface for the tests, written apart from the server's code.

It keeps the login's cookies and ELO-Approved value and sends them with every
later call, as the Index server's JSON interface wants.
"""

import http.client
import json
from urllib.parse import urlsplit

from tests.ixclient import ACCOUNT, PASSWORD

TICKET_FROM_COOKIE = "de.elo.ix.client.ticket_from_cookie"


class Exception_(Exception):
    """An answer with "exception"."""

    def __init__(self, text):
        super().__init__(text)
        self.text = text


def login_ci():
    return {"language": "de", "country": "DE", "ticket": TICKET_FROM_COOKIE}


class JsonClient:
    def __init__(self, base, context="/ix-Demo"):
        parts = urlsplit(base)
        self.conn = http.client.HTTPConnection(parts.hostname, parts.port, timeout=20)
        self.prefix = context + "/rest/IXServicePortIF/"
        self.cookies = {}
        self.approved = None
        self.ci = None
        self.constants = None
        self.last_headers = []
        self.login_set_cookies = []

    def close(self):
        self.conn.close()

    def post(self, operation, body, headers=None, raw=None):
        """(status, content type, body bytes) of one POST, with the session's cookies and header."""
        sent = {"Content-Type": "application/json"}
        if self.cookies:
            sent["Cookie"] = "; ".join("%s=%s" % item for item in self.cookies.items())
        if self.approved is not None:
            sent["ELO-Approved"] = self.approved
        sent.update(headers or {})
        sent = {k: v for k, v in sent.items() if v is not None}
        data = raw if raw is not None else json.dumps(body).encode("utf-8")
        self.conn.request("POST", self.prefix + operation, body=data, headers=sent)
        response = self.conn.getresponse()
        self.last_headers = response.getheaders()
        return response.status, response.getheader("Content-Type"), response.read()

    def call(self, operation, **params):
        """The answer's result (None for void operations); Exception_ for an answer with exception."""
        if "ci" not in params:
            params["ci"] = self.ci
        status, ctype, body = self.post(operation, params)
        assert status == 200, (status, body)
        assert ctype == "application/json; charset=utf-8", ctype
        answer = json.loads(body)
        if "exception" in answer:
            raise Exception_(answer["exception"])
        return answer.get("result")

    def login(self, user=ACCOUNT, password=PASSWORD):
        self.cookies, self.approved = {}, None
        result = self.call("login", ci=login_ci(), userName=user, userPwd=password, clientComputer="Testrechner",
                           runAsUser="")
        for name, value in self.last_headers:
            if name.lower() == "set-cookie":
                pair = value.split(";")[0]
                self.cookies[pair.split("=", 1)[0]] = pair.split("=", 1)[1]
            elif name.lower() == "elo-approved":
                self.approved = value
        self.login_set_cookies = self.set_cookies()
        self.ci = result["clientInfo"]
        self.constants = self.call("getConstants")
        return result

    def const(self, holder, name):
        return self.constants[holder][name]

    def set_cookies(self):
        return [value for name, value in self.last_headers if name.lower() == "set-cookie"]


def find_info(mask_id, keys, name=""):
    """findInfo as a client sends it: FindByIndex with the line keys, FindByType for documents."""
    return {"findByIndex": {"maskId": str(mask_id), "name": name, "iDateIso": "", "xDateIso": "",
                            "objKeys": [{"id": line, "name": key, "data": [value]} for line, key, value in keys]},
            "findByType": {"typeDocuments": True, "typeStructures": False}}
