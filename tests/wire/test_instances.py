"""Two instances of the service on one PostgreSQL and on the bucket that the variable KELVO_TEST_BUCKET names."""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import postgresql_server  # noqa: E402
from kelvowire.events import END, EventStream
from kelvowire.farm import PASSWORD, add_farms_and_users, log_in, make_inbox
from kelvowire.front import free_port
from kelvowire.http import Client, begin_upload, metrics
from kelvowire.postgresql import WRITERS_LOCK, Held, start_postgresql
from kelvowire.service import BINARY, GUARD_SECONDS, Service, run_refused

BUCKET = os.environ["KELVO_TEST_BUCKET"]
CHUNK = 8 * 1024 * 1024
CONTENT = random.Random(30).randbytes(CHUNK + 300_000)
HEARTBEAT_S = 60  # An instance finds an ended session at the latest with the stream's next heartbeat.

server = None


def setUpModule():
    global server
    server = start_postgresql()


def run(*arguments):
    """(exit code, stderr)"""
    result = subprocess.run([BINARY, *arguments], capture_output=True, text=True, timeout=GUARD_SECONDS, check=False)
    return result.returncode, result.stderr


class Instances(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        url = server.make_database("instances")
        cls.here, cls.there = (Service("--database", url, "--contents", BUCKET) for _ in range(2))
        cls.addClassCleanup(cls.here.remove)
        cls.addClassCleanup(cls.there.remove)
        cls.here.start()
        add_farms_and_users(cls.here).close()
        cls.there.start()

    @classmethod
    def tearDownClass(cls):
        for service in (cls.here, cls.there):
            service.stop()
            service.check_log()

    def setUp(self):
        self.olga = log_in(self.here, "olga")
        self.addCleanup(self.olga.close)
        self.same = self.at(self.there, self.olga)
        self.inbox = make_inbox(self.olga)

    def at(self, service, client):
        """The client with the same session at another instance."""
        other = Client(service, client.token)
        self.addCleanup(other.close)
        return other

    def entry(self, client, name):
        return next(entry for entry in client.get(f"/resources/{self.inbox}").json()["entries"] if entry["name"] == name)

    def test_a_session_and_its_files_are_known_at_both(self):
        file = self.olga.put("here.zip", [self.inbox], b"stored here")[0]
        self.assertEqual(self.entry(self.same, "here.zip")["id"], file["id"])
        self.assertEqual(self.same.get(f"/resources/{file['id']}/content").body, b"stored here")

    def test_an_upload_begun_at_one_is_finished_at_the_other(self):
        location = self.olga.create("both.zip", [self.inbox], len(CONTENT)).headers["Location"]
        self.olga.patch(location, 0, CONTENT[:CHUNK + 1000])
        self.assertEqual(self.same.offset(location), CHUNK + 1000)
        self.same.patch(location, CHUNK + 1000, CONTENT[CHUNK + 1000:])
        self.assertEqual(self.olga.offset(location), len(CONTENT))
        file = self.entry(self.olga, "both.zip")
        self.assertEqual(self.olga.get(f"/resources/{file['id']}/content").body, CONTENT)

    def test_an_upload_grows_although_each_link_is_cut_silently(self):
        location = self.olga.create("silent.zip", [self.inbox], len(CONTENT)).headers["Location"]
        at = 0
        for service, other in ((self.here, self.same), (self.there, self.olga)) * 2:
            end = at + 100_000
            # Stays open until the end of the test, like a link that is cut without FIN.
            self.addCleanup(begin_upload(service, self.olga.token, "PATCH", location, len(CONTENT) - at,
                                         {"Upload-Offset": str(at)}, CONTENT[at:end]).close)
            at = other.await_offset(location, end)
        self.olga.patch(location, at, CONTENT[at:])
        file = self.entry(self.olga, "silent.zip")
        self.assertEqual(self.olga.get(f"/resources/{file['id']}/content").body, CONTENT)

    def test_the_same_key_gives_the_same_upload_at_both(self):
        first = self.olga.create("key.zip", [self.inbox], 3, b"abc", key="one-key").json()["files"]
        again = self.same.create("key.zip", [self.inbox], 3, b"abc", key="one-key", expect=(200, 201)).json()["files"]
        self.assertEqual(first, again)

    def test_events_of_one_reach_the_streams_of_the_other_in_order(self):
        with EventStream(self.same) as stream:
            names = [f"event-{number}.zip" for number in range(10)]
            for number, name in enumerate(names):
                (self.same if number % 3 == 0 else self.olga).put(name, [self.inbox], b"x")
            events = [stream.expect("file-added") for _ in names]
        self.assertEqual([event.data["entry"]["name"] for event in events], names)
        with EventStream(self.olga, cursor=events[4].id) as stream:
            again = [stream.expect("file-added") for _ in names[5:]]
        self.assertEqual(again, events[5:])

    def test_a_logout_at_one_ends_the_stream_of_the_other(self):
        begin = time.monotonic()
        with EventStream(self.same) as stream:
            self.olga.delete("/sessions/current")
            stream.expect("session-ended")
            self.assertIs(stream.next(), END)
        self.assertLess(time.monotonic() - begin, HEARTBEAT_S / 2)
        self.same.get("/account", 401)

    def test_of_two_users_who_are_each_others_heir_one_stays_with_all_files(self):
        anna = log_in(self.here, "anna")
        self.addCleanup(anna.close)
        people = {}
        for name in ("hans", "inge"):
            user = anna.post("/users", json={"name": name, "password": PASSWORD, "role": "operator"}).json()["id"]
            people[user] = log_in(self.here, name)
            self.addCleanup(people[user].close)
            people[user].put(f"{name}.zip", [make_inbox(people[user])], name.encode())
        with ThreadPoolExecutor() as pool, Held(server, "instances", WRITERS_LOCK) as held:
            deletions = [pool.submit(client.delete, f"/users/{user}?heir={heir}", (204, 422)) for client, user, heir in
                         zip((anna, self.at(self.there, anna)), people, reversed(people))]
            held.await_waiters(2)
        outcomes = {user: deletion.result().status for user, deletion in zip(people, deletions)}
        self.assertEqual(sorted(outcomes.values()), [204, 422])
        stays = people[next(user for user, status in outcomes.items() if status == 422)]
        entries = stays.get(f"/resources/{make_inbox(stays)}").json()["entries"]
        self.assertEqual({entry["name"] for entry in entries}, {"hans.zip", "inge.zip"})

    def test_a_kill_costs_a_reconnect_only(self):
        location = self.olga.create("killed.zip", [self.inbox], len(CONTENT)).headers["Location"]
        half = CHUNK + 1000
        self.olga.patch(location, 0, CONTENT[:half])
        with begin_upload(self.here, self.olga.token, "PATCH", location, len(CONTENT) - half,
                          {"Upload-Offset": str(half)}, CONTENT[half:half + 5000]):
            self.here.kill()
        offset = self.same.offset(location)
        self.assertGreaterEqual(offset, half)
        self.same.patch(location, offset, CONTENT[offset:])
        file = self.entry(self.same, "killed.zip")
        self.assertEqual(self.same.get(f"/resources/{file['id']}/content").body, CONTENT)
        self.here.start()
        self.assertEqual(self.entry(self.at(self.here, self.olga), "killed.zip")["id"], file["id"])

    def test_both_go_on_after_the_server_was_killed(self):
        self.olga.put("before.zip", [self.inbox], b"before")
        server.stop()
        self.olga.request("GET", "/account", expect=503)
        self.assertNotEqual(metrics(self.here, "/readyz")[0], 200)
        server.start()
        for client, name in ((self.olga, "here-again.zip"), (self.same, "there-again.zip")):
            client.put(name, [self.inbox], b"after")
        self.assertEqual(metrics(self.here, "/readyz"), (200, "ready"))
        self.assertEqual(metrics(self.there, "/readyz"), (200, "ready"))

    def test_the_folder_of_an_instance_has_no_database_of_its_own(self):
        self.assertFalse(os.path.exists(self.there.path("kelvo.sqlite")))
        self.assertFalse(os.path.exists(self.there.path("admin.password")))
        code, err = run("backup", "--to", self.there.path("copy"), "--data", self.there.folder)
        self.assertEqual(code, 2)
        self.assertIn("belongs to an instance on the database server", err)


class Refusals(unittest.TestCase):
    def setUp(self):
        self.service = Service()
        self.addCleanup(self.service.remove)

    def refused(self, *options):
        code, _, err = run_refused(self.service.folder, *options)
        self.assertEqual(code, 2, err)
        return err

    def test_contents_in_a_folder_are_refused(self):
        err = self.refused("--database", server.url("postgres"))
        self.assertIn("needs --contents s3://", err)

    def test_a_password_on_the_command_line_is_refused_and_not_told(self):
        err = self.refused("--database", "postgresql://kelvo:geheim@localhost/kelvo", "--contents", BUCKET)
        self.assertIn("must not have a password", err)
        self.assertNotIn("geheim", err)

    def test_an_unreachable_server_is_refused(self):
        url = f"postgresql://kelvo@/kelvo?host={self.service.root}"
        self.assertIn("cannot open the database on the server", self.refused("--database", url, "--contents", BUCKET))

    def test_a_folder_with_a_database_is_refused(self):
        self.service.start()
        self.service.stop()
        err = self.refused("--database", server.url("postgres"), "--contents", BUCKET)
        self.assertIn("has the database kelvo.sqlite", err)

    def test_the_folder_of_an_instance_starts_no_new_database(self):
        self.service.options = ("--database", server.make_database("remembered"), "--contents", BUCKET)
        self.service.start()
        self.service.stop()
        self.assertIn("belongs to an instance on the database server", self.refused())


class OverTcp(unittest.TestCase):
    """A server with a certificate of its own for localhost."""

    def setUp(self):
        folder = tempfile.mkdtemp(prefix="kelvo-pg-tls-")
        self.addCleanup(shutil.rmtree, folder)
        os.chmod(folder, 0o755)
        self.certificate, key = os.path.join(folder, "server.pem"), os.path.join(folder, "server.key")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-days", "1",
                        "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost", "-keyout", key,
                        "-out", self.certificate], check=True, capture_output=True, timeout=GUARD_SECONDS)
        if os.geteuid() == 0:
            os.chown(key, postgresql_server.UNPRIVILEGED, postgresql_server.UNPRIVILEGED)
        self.port = free_port()
        settings = ("listen_addresses = 'localhost'", "ssl = on", f"ssl_cert_file = '{self.certificate}'",
                    f"ssl_key_file = '{key}'")
        self.server = self.enterContext(postgresql_server.PostgresqlServer(settings, self.port))
        self.server.make_database("tls")
        self.service = Service()
        self.addCleanup(self.service.remove)

    def options(self, host, **parameters):
        query = urllib.parse.urlencode(parameters)
        return "--database", f"postgresql://kelvo@{host}:{self.port}/tls?{query}", "--contents", BUCKET

    def test_the_certificate_is_verified(self):
        for host, parameters in (("localhost", {}), ("127.0.0.1", {"sslrootcert": self.certificate}),
                                 ("localhost", {"sslrootcert": self.certificate, "sslmode": "require"})):
            code, _, err = run_refused(self.service.folder, *self.options(host, **parameters))
            self.assertEqual(code, 2, err)
            self.assertRegex(err, "certificate|sslmode")
        self.service.options = self.options("localhost", sslrootcert=self.certificate)
        self.service.start()
        used = self.server.psql("SELECT bool_and(s.ssl) FROM pg_stat_ssl s JOIN pg_stat_activity a USING (pid)"
                                " WHERE a.application_name = 'kelvo-service'").stdout
        self.assertEqual(used.strip(), "t")
        self.service.stop()


if __name__ == "__main__":
    unittest.main()
