#!/usr/bin/env python3
"""Demo Index server: a small SOAP 1.1 RPC/encoded and JSON peer that answers from a JSON archive.

    python3 server.py --port N --archive FILE [--log FILE] [--ticket-lifetime SECONDS] [--host 127.0.0.1]
                      [--delay OPERATION=MS ...]

With --port 0 it takes a free port. The first line it prints is the port number.
See README.md for the addresses, the control interface and the log.
"""

import argparse
import json
from http import cookies
import os
import re
import signal
import socket
import sys
import threading
import time
from html import escape as html_escape
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

import ixtypes
import jsonapi
import soap
import wsdl
from archive import Archive, ArchiveError
from service import IndexServer

MAX_BODY = 16 * 1024 * 1024
DEFAULT_ARCHIVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample-archive.json")
FAULT_KINDS = ("delay", "http500", "soapfault", "notxml", "close", "noresult")
REDIRECT_STATUSES = (301, 302, 303, 307, 308)
_JSON_PATH = re.compile(r"^(.*)/rest/IXServicePortIF/([^/]*)$")
JSON_CONTEXT = "/ix-Demo"        # the context path whose JSON interface pairs with the SOAP endpoint <base>ix
_HOST_HEADER = re.compile(r"^[A-Za-z0-9.\-]+(:\d+)?$|^\[[0-9A-Fa-f:.]+\](:\d+)?$")


class BadRequest(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status


class ClientGone(Exception):
    """The connection ended before the request's announced body was all there."""


class FaultPlan:
    """Faults to inject into the next matching requests."""

    def __init__(self):
        self.lock = threading.Lock()
        self.rules = []         # dicts: kind, operation, count, seconds, text

    def add(self, kind, operation, count, seconds, text="Demo-Fehler"):
        with self.lock:
            self.rules.append({"kind": kind, "operation": operation, "count": count, "seconds": seconds,
                               "text": text})

    def take(self, operation):
        with self.lock:
            for rule in self.rules:
                if rule["operation"] in ("*", operation):
                    rule["count"] -= 1
                    if rule["count"] <= 0:
                        self.rules.remove(rule)
                    return rule
        return None

    def clear(self):
        with self.lock:
            self.rules.clear()


class RequestLog:
    """One JSON object per line per request, flushed at once so a test can read it right away."""

    def __init__(self, path):
        self.lock = threading.Lock()
        self.file = open(path, "a", encoding="utf-8") if path else None

    def write(self, entry):
        if self.file is None:
            return
        line = json.dumps(entry, ensure_ascii=False) + "\n"
        with self.lock:
            self.file.write(line)
            self.file.flush()


class DemoServer(ThreadingHTTPServer):
    block_on_close = False      # idle keep-alive connections must not hold up the shutdown
    request_queue_size = 64

    def __init__(self, address, index, log, delays=None):
        if ":" in address[0]:
            self.address_family = socket.AF_INET6
        super().__init__(address, Handler)
        self.index = index
        self.log = log
        self.delays = dict(delays or {})   # operation -> seconds every call of it waits before its answer
        self.faults = FaultPlan()
        self.sessions = jsonapi.Sessions()
        self.redirects = {}         # path -> (status, Location) for GET requests
        self.counts = {}
        self.counts_lock = threading.Lock()

    def handle_error(self, request, client_address):
        if isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            return              # the client went away; nothing to report
        super().handle_error(request, client_address)

    def count(self, operation):
        with self.counts_lock:
            self.counts[operation] = self.counts.get(operation, 0) + 1


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "demo-ix/1.0"
    disable_nagle_algorithm = True
    timeout = 120               # an idle keep-alive connection ends after this

    def log_message(self, format, *args):   # the request log replaces the console log
        pass

    # ------------------------------------------------------------ helpers

    def _send(self, status, content_type, body, close=False, headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        if close:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        self.wfile.write(body)

    def _send_fault(self, message, code="Server"):
        self._send(500, "text/xml; charset=utf-8", soap.fault(message, code))

    def _host(self):
        host = self.headers.get("Host", "")
        if not _HOST_HEADER.match(host):
            address, port = self.server.server_address[:2]
            host = ("[%s]:%d" if ":" in address else "%s:%d") % (address, port)
        return host

    def _read_body(self):
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            return self._read_chunked()
        length = self.headers.get("Content-Length")
        if length is None:
            raise BadRequest(411, "Content-Length required")
        if not length.strip().isdigit():
            raise BadRequest(400, "bad Content-Length")
        if int(length) > MAX_BODY:
            raise BadRequest(413, "request too large")
        body = self.rfile.read(int(length))
        if len(body) < int(length):
            raise ClientGone()
        return body

    def _read_chunked(self):
        parts, total = [], 0
        while True:
            line = self.rfile.readline(1024).split(b";")[0].strip()
            try:
                size = int(line, 16)
            except ValueError:
                raise BadRequest(400, "bad chunk size") from None
            if size == 0:
                while self.rfile.readline(1024).strip():
                    pass
                return b"".join(parts)
            total += size
            if total > MAX_BODY:
                raise BadRequest(413, "request too large")
            parts.append(self.rfile.read(size))
            self.rfile.readline(1024)

    def _log(self, operation, params, body, **extra):
        entry = {"method": self.command, "path": self.path, "operation": operation,
                 "headers": {k.lower(): v for k, v in self.headers.items()}, "params": params,
                 "body": body.decode("utf-8", "replace")}
        entry.update(extra)
        self.server.log.write(entry)
        self.server.count(operation or "")

    def _inject(self, rule, interface="soap", operation=None):
        """Carry out an injected fault; True when the request is answered by it."""
        kind = rule["kind"]
        if interface == "json" and kind in ("soapfault", "notxml", "noresult"):
            body = {"soapfault": lambda: jsonapi.encode({"exception": rule["text"]}),
                    "notxml": lambda: b"Dies ist kein JSON {{{ <html>",
                    "noresult": lambda: b"{}"}[kind]()
            self._send(200, "application/json; charset=utf-8", body)
            return True
        if kind == "delay":
            time.sleep(rule["seconds"])
            return False
        if kind == "http500":
            self._send(500, "text/html; charset=utf-8",
                       b"<html><body><h1>500 Internal Server Error</h1></body></html>")
        elif kind == "soapfault":
            self._send_fault(rule["text"])
        elif kind == "notxml":
            self._send(200, "text/xml; charset=utf-8", b"Dies ist kein XML <<< & >>>")
        elif kind == "noresult":
            self._send(200, "text/xml; charset=utf-8", soap.response_without_result(operation or "alive"))
        elif kind == "close":
            # Headers that promise a body, cut off before the blank line that ends them.
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: 4096\r\n")
            self.wfile.flush()
            self.close_connection = True
        return True

    # ------------------------------------------------------------ GET: WSDL and document pages

    def do_GET(self):
        url = urlsplit(self.path)
        moved = self.server.redirects.get(url.path)
        if moved is not None:
            self._log("redirect", {"status": moved[0], "location": moved[1]}, b"")
            self.send_response(moved[0])
            self.send_header("Location", moved[1])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        query = [p.lower() for p in url.query.split("&")]
        if url.path.endswith("/ix") and "wsdl" in query:
            self._log("WSDL", {}, b"")
            rule = self.server.faults.take("WSDL")
            if rule and self._inject(rule):
                return
            endpoint = "http://%s%s" % (self._host(), url.path)
            self._send(200, "text/xml; charset=utf-8", wsdl.document(endpoint))
            return
        match = re.search(r"/doc/(\d+)$", url.path)
        if match:
            self._document_page(int(match.group(1)))
            return
        self._send(404, "text/plain; charset=utf-8", b"Not found. The WSDL is at ix?WSDL\n")

    def _document_page(self, ident):
        self._log("document", {"id": ident}, b"")
        rule = self.server.faults.take("document")
        if rule and self._inject(rule):
            return
        doc = self.server.index.archive.documents_by_id.get(ident)
        if doc is None:
            self._send(404, "text/plain; charset=utf-8", b"No such document\n")
            return
        rows = "".join("<tr><td>%s</td><td>%s</td></tr>" % (html_escape(name), html_escape(", ".join(
            doc.values.get(key, [])))) for name, key in doc.mask.lines)
        page = ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%s</title></head><body>"
                "<h1>%s</h1><p>Dokument %d, Ablagemaske %s</p><table>%s</table></body></html>"
                % (html_escape(doc.name), html_escape(doc.name), doc.id, html_escape(doc.mask.name), rows))
        self._send(200, "text/html; charset=utf-8", page.encode("utf-8"))

    # ------------------------------------------------------------ POST: SOAP and control

    def do_POST(self):
        try:
            body = self._read_body()
        except ClientGone:
            # A request the client cut off while sending it: nothing to read, nobody to answer.
            self.close_connection = True
            return
        except BadRequest as e:
            self._send(e.status, "text/plain; charset=utf-8", (str(e) + "\n").encode(), close=True)
            return
        path = urlsplit(self.path).path
        if path == "/control":
            self._control(body)
        elif path.endswith("/ix"):
            self._soap(body, path)
        elif _JSON_PATH.match(path):
            self._json(body, *_JSON_PATH.match(path).groups())
        else:
            self._send(404, "text/plain; charset=utf-8", b"Not found\n")

    def _soap(self, body, path):
        operation, params, problem = None, {}, None
        try:
            operation, param_list = soap.read_request(body)
            for name, value in param_list:
                params.setdefault(name, value)
        except soap.SoapFault as e:
            problem = e
        except Exception as e:            # a request must never take the server down
            problem = soap.SoapFault("Anfrage nicht lesbar: %s" % e)
        rule = self.server.faults.take(operation or "")
        extra = {"injected": rule["kind"]} if rule else {}
        if problem:
            extra["unreadable"] = problem.message   # a whole request the server could not read
        self._log(operation, params, body, interface="soap", **extra)
        if rule and self._inject(rule, "soap", operation):
            return
        # Outside the archive's lock: delayed calls on other connections wait side by side.
        delay = self.server.delays.get(operation)
        if delay:
            time.sleep(delay)
        try:
            if problem:
                raise problem
            self._check_headers(operation)
            base = "http://%s%s" % (self._host(), path[:-len("ix")])
            result = self.server.index.call(operation, params, base)
            answer = soap.response(operation, result)
        except soap.SoapFault as e:
            self._send_fault(e.message, e.code)
            return
        except Exception as e:
            self._send_fault("Interner Fehler des Demo-Servers: %s: %s" % (type(e).__name__, e))
            return
        self._send(200, "text/xml; charset=utf-8", answer)

    # ------------------------------------------------------------ POST: the JSON interface

    def _json(self, body, context, operation):
        """One operation of the JSON interface under <context>/rest/."""
        if operation not in jsonapi.OPERATIONS:
            self._log(None, None, body, interface="json", refused="unknown operation")
            self._send(404, "text/plain; charset=utf-8", b"Unknown operation\n")
            return
        request = None
        try:
            self._check_json_content_type()
            try:
                request = json.loads(body.decode("utf-8"))
            except (UnicodeDecodeError, ValueError) as e:
                raise jsonapi.Refused("the body is not JSON: %s" % e) from None
            jsonapi.check_request(operation, request)
        except jsonapi.Refused as e:
            self._log(operation, request, body, interface="json", refused=str(e))
            self._send(400, "text/plain; charset=utf-8", ("Bad request: %s\n" % e).encode("utf-8"))
            return
        rule = self.server.faults.take(operation)
        self._log(operation, request, body, interface="json", **({"injected": rule["kind"]} if rule else {}))
        if rule and self._inject(rule, "json", operation):
            return
        delay = self.server.delays.get(operation)
        if delay:
            time.sleep(delay)
        cookie_path = context or "/"
        documents = context[:-len(JSON_CONTEXT)] if context.endswith(JSON_CONTEXT) else context
        base = "http://%s%s/" % (self._host(), documents)
        headers = []
        try:
            params = jsonapi.to_params(operation, request)
            if operation == "login":
                info = params["ClientInfo_1"]
                if not isinstance(info, dict) or info.get("ticket") != jsonapi.TICKET_FROM_COOKIE:
                    raise soap.SoapFault("%sAnmeldung fehlgeschlagen: ci.ticket muss %s sein."
                                         % (jsonapi.SESSION_ERROR, jsonapi.TICKET_FROM_COOKIE))
            else:
                self._json_session(params)
            result = self.server.index.call(operation, params, base)
            if operation == "login":
                client_info = _member(result, "clientInfo")
                session_id, approved = self.server.sessions.open(_member(client_info, "ticket"))
                headers = [("Set-Cookie", "JSESSIONID=%s; Path=%s; HttpOnly" % (session_id, cookie_path)),
                           ("Set-Cookie", "ELO-Approved=%s; Path=%s" % (approved, cookie_path)),
                           ("ELO-Approved", approved)]
            elif operation == "logout":
                self.server.sessions.close(self._cookie("JSESSIONID"))
            answer = jsonapi.answer(operation, result)
        except soap.SoapFault as e:
            answer = {"exception": self._json_exception(operation, e.message)}
        except Exception as e:
            answer = {"exception": "Interner Fehler des Demo-Servers: %s: %s" % (type(e).__name__, e)}
        self._send(200, "application/json; charset=utf-8", jsonapi.encode(answer), headers=headers)

    @staticmethod
    def _json_exception(operation, message):
        if message.startswith(("Anmeldung fehlgeschlagen", "Ticket ")):
            message = jsonapi.SESSION_ERROR + message
        return jsonapi.rename_in_text(operation, message)

    def _json_session(self, params):
        """The call's session from its cookie and header; its ticket must be the one of ci."""
        ticket = self.server.sessions.find(self._cookie("JSESSIONID"), self.headers.get("ELO-Approved"))
        if ticket is None:
            raise soap.SoapFault("%sSitzung unbekannt oder abgelaufen (JSESSIONID und Kopfzeile ELO-Approved "
                                 "einer Anmeldung fehlen oder passen nicht), bitte neu anmelden."
                                 % jsonapi.SESSION_ERROR)
        info = params.get("ClientInfo_1")
        if isinstance(info, dict) and info.get("ticket") != ticket:
            raise soap.SoapFault("%sci.ticket gehört nicht zur Sitzung, bitte neu anmelden." % jsonapi.SESSION_ERROR)

    def _cookie(self, name):
        jar = cookies.SimpleCookie()
        for header in self.headers.get_all("Cookie") or []:
            try:
                jar.load(header)
            except cookies.CookieError:
                continue
        return jar[name].value if name in jar else None

    def _check_json_content_type(self):
        media, *options = [p.strip() for p in self.headers.get("Content-Type", "").split(";")]
        charset = next((o.split("=", 1)[1].strip().strip('"').lower() for o in options
                        if o.lower().startswith("charset=")), "utf-8")
        if media.lower() != "application/json" or charset != "utf-8":
            raise jsonapi.Refused("Content-Type must be application/json (UTF-8), not %r"
                                  % self.headers.get("Content-Type", ""))

    def _check_headers(self, operation):
        media, *options = [p.strip() for p in self.headers.get("Content-Type", "").split(";")]
        charset = next((o.split("=", 1)[1].strip().strip('"').lower() for o in options
                        if o.lower().startswith("charset=")), "")
        if media.lower() != "text/xml" or charset != "utf-8":
            raise soap.SoapFault("Content-Type muss text/xml mit charset utf-8 sein, nicht: %s"
                                 % self.headers.get("Content-Type", ""))
        expected = '"%s"' % ixtypes.soap_action(operation)
        action = self.headers.get("SOAPAction")
        if action != expected:
            raise soap.SoapFault("SOAPAction %s passt nicht zur Operation %s" % (action, operation))

    def _control(self, body):
        try:
            request = json.loads(body.decode("utf-8"))
        except ValueError:
            request = None
        self._log("control", request, body)
        try:
            answer = self._control_action(request)
        except ValueError as e:
            self._send(400, "application/json", json.dumps({"ok": False, "error": str(e)}).encode())
            return
        self._send(200, "application/json", json.dumps(answer).encode())

    def _control_action(self, request):
        if not isinstance(request, dict):
            raise ValueError("the body must be a JSON object")
        action = request.get("action")
        index = self.server.index
        if action == "fault":
            kind = request.get("kind")
            operation = request.get("operation", "*")
            count = request.get("count", 1)
            seconds = request.get("seconds", 1)
            text = request.get("text", "Demo-Fehler")
            if kind not in FAULT_KINDS:
                raise ValueError("kind must be one of " + ", ".join(FAULT_KINDS))
            if not isinstance(operation, str):
                raise ValueError("operation must be a text")
            if not isinstance(count, int) or isinstance(count, bool) or count < 1:
                raise ValueError("count must be a whole number of at least 1")
            if not isinstance(seconds, (int, float)) or isinstance(seconds, bool) or not 0 <= seconds <= 3600:
                raise ValueError("seconds must be a number from 0 to 3600")
            if not isinstance(text, str):
                raise ValueError("text must be a text")
            self.server.faults.add(kind, operation, count, seconds, text)
        elif action == "redirect":
            path, location, status = request.get("path"), request.get("location"), request.get("status", 301)
            if not isinstance(path, str) or not path.startswith("/"):
                raise ValueError("path must be a text starting with /")
            if not isinstance(location, str) or any(ord(c) < 0x20 for c in location):
                raise ValueError("location must be a text without control characters")
            if status not in REDIRECT_STATUSES:
                raise ValueError("status must be one of " + ", ".join(map(str, REDIRECT_STATUSES)))
            self.server.redirects[path] = (status, location)
        elif action == "expire-tickets":
            index.expire_tickets()
            self.server.sessions.clear()
        elif action == "reset":
            self.server.faults.clear()
            self.server.redirects.clear()
            self.server.sessions.clear()
            index.reset()
            with self.server.counts_lock:
                self.server.counts.clear()
        elif action == "set-ticket-lifetime":
            seconds = request.get("seconds")
            if not isinstance(seconds, (int, float)) or isinstance(seconds, bool) or not 0 <= seconds <= 10 ** 7:
                raise ValueError("seconds must be a number from 0 to 10000000")
            index.set_ticket_lifetime(seconds)
        elif action == "selectors":
            style = request.get("style")
            if style not in ("plain", "extended"):
                raise ValueError("style must be plain or extended")
            index.set_selector_style(style)
        elif action == "counts":
            with self.server.counts_lock:
                return {"ok": True, "counts": dict(self.server.counts)}
        else:
            raise ValueError("unknown action: %r" % (action,))
        return {"ok": True}


def _member(obj, name):
    return next(value for member, _, value in obj.members if member == name)


def parse_delay(text):
    """OPERATION=MS from the command line -> (operation, seconds)."""
    operation, sep, ms = text.partition("=")
    if not sep or operation not in ixtypes.OPERATIONS:
        raise argparse.ArgumentTypeError("expected OPERATION=MS with one of the operations %s, not %r"
                                         % (", ".join(sorted(ixtypes.OPERATIONS)), text))
    try:
        milliseconds = float(ms)
    except ValueError:
        milliseconds = -1.0
    if not 0 <= milliseconds <= 3600 * 1000:
        raise argparse.ArgumentTypeError("the delay of %s must be 0 to 3600000 milliseconds, not %r" % (operation, ms))
    return operation, milliseconds / 1000.0


def main(argv=None):
    parser = argparse.ArgumentParser(description="Demo Index server (SOAP 1.1 RPC/encoded and JSON).")
    parser.add_argument("--port", type=int, default=0, help="TCP port; 0 (the default) takes a free one")
    parser.add_argument("--archive", default=DEFAULT_ARCHIVE, help="JSON archive (default: the sample archive)")
    parser.add_argument("--log", help="append one JSON line per request to this file")
    parser.add_argument("--ticket-lifetime", type=float, default=1800, help="ticket lifetime in seconds")
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--delay", type=parse_delay, action="append", default=[], metavar="OPERATION=MS",
                        help="every call of the operation waits MS milliseconds before its answer (repeatable)")
    args = parser.parse_args(argv)
    if args.ticket_lifetime < 0:
        parser.error("--ticket-lifetime must not be negative")
    try:
        archive = Archive.load(args.archive)
    except ArchiveError as e:
        print("demo-ix: %s" % e, file=sys.stderr)
        return 2
    try:
        log = RequestLog(args.log)
        server = DemoServer((args.host, args.port), IndexServer(archive, args.ticket_lifetime), log, dict(args.delay))
    except OSError as e:
        print("demo-ix: cannot start: %s" % e, file=sys.stderr)
        return 2
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
