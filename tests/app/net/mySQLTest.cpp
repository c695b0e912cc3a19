// The script MySQL object against a real MariaDB server that the suite starts in a temporary directory
// (its own data directory, socket and loopback port), with TLS from a test CA made with openssl. Rows are
// cross-checked with the mariadb client.
#include "app/net/mySQL.h"
#include "console/consoleCapture.h"
#include "console/scriptDirFixture.h"
#include "core/fsTestSupport.h"
#include "core/stringTable.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

// POSIX leaves this declaration to the program; posix_spawn below needs it to hand the environment
// on.
extern char** environ;

namespace
{
   // This goes unescaped into both an SQL statement and script source, so it must contain no
   // quotes or backslashes.
   const char* const kPassword = "Pw-7f3kQz9x";
   const char* const kDatabase = "gamedb";

   // Binds to port 0, which makes the kernel choose a free port, and reads the choice back. The
   // socket is closed before returning, so the number is not reserved and another process may take
   // it. Returns 0 when the bind or the query fails.
   int freeLoopbackPort()
   {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t length = sizeof(address);
      int port = 0;
      if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
          getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
         port = ntohs(address.sin_port);
      close(fd);
      return port;
   }

   /// A MariaDB server of the suite's own; skipReason says why there is none.
   struct Server
   {
      // Destroyed only after the destructor body has stopped the server, so the data directory
      // outlives the process that uses it.
      fstest::TempDir dir;
      // Above zero only while there is a child still to be waited for; each path that reaps the
      // child or fails to start it sets -1, and the destructor relies on that.
      pid_t pid = -1;
      int port = 0;
      std::string skipReason;

      std::string socketPath() const { return dir / "sock"; }

      // Connects as root over the Unix socket, independently of the TCP account the scripts use.
      // -N drops the column names and -B separates cells with tabs, so the output can be compared
      // directly with rows a test has put together.
      ToolResult client(const std::string& sql) const
      {
         return runTool({"/usr/bin/mariadb", "--no-defaults", "--socket=" + socketPath(), "-u", "root", "-N",
                         "-B", "-e", sql},
                        std::string(), ToolOptions{std::string(), true});
      }

      // Runs in the temporary directory, which is why the key and certificate files can be given
      // as bare names.
      bool openssl(const std::vector<std::string>& args)
      {
         std::vector<std::string> argv = {"/usr/bin/openssl"};
         argv.insert(argv.end(), args.begin(), args.end());
         ToolOptions options;
         options.workingDirectory = dir.path();
         options.captureErrors = true;
         return runTool(argv, std::string(), options).exitCode == 0;
      }

      // A CA, a server certificate for 127.0.0.1 that it signs, and a second CA that signs nothing.
      bool makeCertificates()
      {
         fstest::writeHostFile(dir / "san.ext", "subjectAltName=IP:127.0.0.1\n");
         // The order matters: the last command signs server.csr with ca.key, both made by earlier
         // ones, and the first failure stops the chain.
         return openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
                         "-days", "2", "-subj", "/CN=Skelmore Test CA"}) &&
                openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "other.key", "-out",
                         "other.pem", "-days", "2", "-subj", "/CN=Another CA"}) &&
                openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
                         "-subj", "/CN=127.0.0.1"}) &&
                openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                         "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "san.ext"});
      }

      // Starts the server on a free port and waits until it answers; pid stays -1 when it ended instead.
      void launch()
      {
         // Each attempt picks a new port, so a retry does not run into the same conflict.
         port = freeLoopbackPort();
         std::vector<std::string> args = {"/usr/sbin/mariadbd",
                                          "--no-defaults",
                                          "--datadir=" + (dir / "data"),
                                          "--socket=" + socketPath(),
                                          "--port=" + std::to_string(port),
                                          "--bind-address=127.0.0.1",
                                          "--pid-file=" + (dir / "pid"),
                                          "--log-error=" + (dir / "error.log"),
                                          "--innodb-buffer-pool-size=16M",
                                          "--ssl-ca=" + (dir / "ca.pem"),
                                          "--ssl-cert=" + (dir / "server.pem"),
                                          "--ssl-key=" + (dir / "server.key")};
         // mariadbd refuses to run as root unless that user is named explicitly.
         if (geteuid() == 0)
            args.push_back("--user=root");
         // These pointers refer into the strings of args, so args must not change from here until
         // the spawn; the optional --user is added earlier for that reason. The null entry ends
         // the list as posix_spawn requires.
         std::vector<char*> argv;
         for (std::string& arg : args)
            argv.push_back(arg.data());
         argv.push_back(nullptr);
         // The server's own start-up chatter goes to a file, not into the test's output.
         const std::string output = dir / "server.out";
         posix_spawn_file_actions_t actions;
         posix_spawn_file_actions_init(&actions);
         // Descriptor 1 must be opened before it is duplicated to 2, so that both streams end up
         // in the same file.
         posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
         posix_spawn_file_actions_adddup2(&actions, 1, 2);
         // posix_spawn returns the error number itself, and after a failure pid cannot be relied
         // on, so it is reset to -1.
         const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
         posix_spawn_file_actions_destroy(&actions);
         if (spawned != 0)
         {
            pid = -1;
            skipReason = "mariadbd could not be started";
            return;
         }
         // 120 tries with pauses of 250 ms make about 30 seconds, plus the time the client runs
         // take.
         for (int tries = 0; tries < 120; ++tries)
         {
            if (client("SELECT 1").exitCode == 0)
               return;
            int status = 0;
            // The server ended by itself, for instance because its port was taken. This call has
            // reaped it, and skipReason stays empty so that start() tries again.
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
               pid = -1;
               return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
         }
         // A server that runs but never answers is stopped and reaped; setting skipReason here
         // also prevents further attempts.
         kill(pid, SIGTERM);
         int status = 0;
         waitpid(pid, &status, 0);
         pid = -1;
         skipReason = "mariadbd did not answer within 30 s";
      }

      // Prepares everything in the order the server needs it: certificates, data directory,
      // process, and finally the database and its account. A step that this machine cannot carry
      // out sets skipReason and returns, which makes the tests skip instead of fail.
      void start()
      {
         if (!toolAvailable("/usr/sbin/mariadbd") || !toolAvailable("/usr/bin/mariadb-install-db"))
         {
            skipReason = "mariadbd or mariadb-install-db is not installed";
            return;
         }
         if (!makeCertificates())
         {
            skipReason = "openssl could not make the test certificates";
            return;
         }
         // Root must name itself as the server's user; anyone else runs it as themselves.
         std::vector<std::string> installArgs = {"/usr/bin/mariadb-install-db", "--no-defaults",
                                                 "--datadir=" + (dir / "data"), "--skip-test-db",
                                                 "--auth-root-authentication-method=socket"};
         if (geteuid() == 0)
            installArgs.push_back("--user=root");
         const ToolResult install = runTool(installArgs, std::string(), ToolOptions{dir.path(), true});
         if (install.exitCode != 0)
         {
            skipReason = "mariadb-install-db cannot run as this user: " + install.errors;
            return;
         }

         // A port found free can be taken again before the server binds it: then try another.
         for (int attempt = 0; attempt < 3 && pid <= 0 && skipReason.empty(); ++attempt)
            launch();
         if (pid <= 0)
         {
            // An empty reason means that the server ended by itself on each attempt, so its own
            // error log is the best explanation.
            if (skipReason.empty())
               skipReason = "mariadbd cannot run as this user: " + fstest::readHostFile(dir / "error.log");
            return;
         }
         const ToolResult setup = client(std::string("CREATE DATABASE ") + kDatabase +
                                         "; CREATE USER 'game'@'127.0.0.1' IDENTIFIED BY '" + kPassword +
                                         "'; GRANT ALL ON " + kDatabase + ".* TO 'game'@'127.0.0.1';");
         // By now the server is running, so an error in this step counts as a test failure and not
         // as a reason to skip.
         ASSERT_EQ(setup.exitCode, 0) << setup.errors << fstest::readHostFile(dir / "error.log");
      }

      // Waiting after SIGTERM lets the server finish writing before its directory is removed, and
      // leaves no zombie process.
      ~Server()
      {
         if (pid > 0)
         {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
         }
      }
   };

   // One server serves the whole suite because installing and starting it is slow. Whatever a test
   // creates in the database therefore stays there for later tests unless it is dropped.
   std::unique_ptr<Server> gServer;

   // Gives each test a fresh script object named TestDb on the shared server. Connections, results
   // and the id counter belong to that object, so the tests can expect exact ids.
   class MySQLTest : public ScriptDirTest
   {
   protected:
      static void SetUpTestSuite()
      {
         gServer = std::make_unique<Server>();
         gServer->start();
      }
      static void TearDownTestSuite() { gServer.reset(); }

      void SetUp() override
      {
         ScriptDirTest::SetUp();
         // A skip in SetUp leaves out the test body, but TearDown still runs, and it must then
         // cope with TestDb not existing.
         if (!gServer->skipReason.empty())
            GTEST_SKIP() << gServer->skipReason;
         ASSERT_GT(gServer->pid, 0);
         Con::evaluate("new MySQL(TestDb);");
         db = dynamic_cast<MySQL*>(Sim::findObject("TestDb"));
         ASSERT_NE(db, nullptr);
      }
      void TearDown() override
      {
         // Found by name and not through db, since a skipped or failed SetUp may not have created
         // the object.
         if (SimObject* object = Sim::findObject("TestDb"))
            object->deleteObject();
         // The preference is global to the process, so a CA set by the TLS test would otherwise
         // reach later connections.
         Con::setVariable("Pref::MySQL::sslCA", "");
         ScriptDirTest::TearDown();
      }

      static std::string eval(const std::string& script) { return Con::evaluate(script.c_str()); }
      void setup(const char* password = kPassword, const char* ssl = "0")
      {
         eval(std::string("TestDb.setupEnv(\"") + kDatabase + "\", \"127.0.0.1\", " +
              std::to_string(gServer->port) + ", \"game\", \"" + password + "\", 0, " + ssl + ");");
      }

      MySQL* db = nullptr;
   };

   TEST_F(MySQLTest, StatementsResultsAndTheirMessages)
   {
      setup();
      EXPECT_EQ(eval("return TestDb.flag_compress SPC TestDb.flag_ssl;"), "0 0");
      ASSERT_EQ(eval("return TestDb.Connect();"), "1");
      ASSERT_EQ(eval("return TestDb.Query(\"CREATE TABLE scores (id INT AUTO_INCREMENT PRIMARY KEY, "
                     "name VARCHAR(20), score INT NULL)\");"),
                "1");
      ASSERT_EQ(eval("return TestDb.doquery(\"INSERT INTO scores (name, score) VALUES "
                     "('ann', 12), ('bob', NULL), ('cy', -3)\");"),
                "1");
      EXPECT_EQ(eval("return TestDb.InsertID();"), "1");   // the first id of a multi-row insert
      ASSERT_EQ(eval("return TestDb.Query(\"INSERT INTO scores (name) VALUES ('dee')\");"), "1");
      // The multi-row insert used ids 1 to 3, so the next row gets 4.
      EXPECT_EQ(eval("return TestDb.InsertID();"), "4");

      ConsoleCapture capture;
      EXPECT_EQ(eval("return TestDb.StoreResult();"), "0");   // an insert has no rows to store
      // The statement itself succeeded, so the library has no error text and the message has empty
      // quotes.
      EXPECT_EQ(capture.errors(), std::vector<std::string>{"MySQL ERROR: ''"});
      EXPECT_EQ(eval("return TestDb.Query(\"SELEC nonsense\");"), "0");
      // The error from StoreResult above is still in the capture, so the syntax error is the
      // second entry.
      ASSERT_EQ(capture.errors().size(), 2u);
      EXPECT_EQ(capture.errors()[1].rfind("MySQL ERROR: 'You have an error in your SQL syntax", 0), 0u);

      ASSERT_EQ(eval("return TestDb.Query(\"SELECT id, name, score FROM scores ORDER BY id\");"), "1");
      // The first result of a new object has the id one above the lowest 32-bit value. Ids are
      // negative at first, so scripts may test for "0" but not for a positive number.
      ASSERT_EQ(eval("return $r = TestDb.StoreResult();"), "-2147483647");
      EXPECT_EQ(eval("return TestDb.NumRows($r) SPC TestDb.NumFields();"), "4 3");
      EXPECT_EQ(eval("return TestDb.GetFieldName($r, 0) @ TestDb.GetFieldName($r, 2);"), "idscore");
      capture.clear();
      // Field names outside 0 to 2 give an empty string without an error, unlike the cell
      // functions checked further down.
      EXPECT_EQ(eval("return TestDb.GetFieldName($r, 3) @ TestDb.GetFieldName($r, -1);"), "");
      EXPECT_EQ(eval("return \"[\" @ TestDb.GetRowCellDirect($r, 0) @ \"]\";"), "[]");   // no row yet
      EXPECT_TRUE(capture.errors().empty());

      std::string rows;
      // FetchRow moves to the next row and returns 1 until none is left. The call that finds the
      // end also logs an error with empty text, which the check after the loop expects.
      while (eval("return TestDb.FetchRow($r);") == "1")
         rows += eval("return TestDb.GetRowCellDirect($r, 0) TAB TestDb.GetRowCell($r, \"name\") TAB "
                      "TestDb.GetRowCell($r, \"score\");") +
                 "\n";
      EXPECT_EQ(capture.errors(), std::vector<std::string>{"MySQL ERROR: ''"});   // the end of the rows
      // The script side returns a NULL score as an empty string, while the client would print the
      // word NULL; IFNULL makes the two comparable.
      const ToolResult direct = gServer->client("SELECT id, name, IFNULL(score, '') FROM gamedb.scores ORDER BY id");
      ASSERT_EQ(direct.exitCode, 0) << direct.errors;
      EXPECT_EQ(rows, direct.output);
      EXPECT_EQ(rows, "1\tann\t12\n2\tbob\t\n3\tcy\t-3\n4\tdee\t\n");
      // The last row fetched stays current after the end.
      EXPECT_EQ(eval("return TestDb.GetRowCell($r, \"name\");"), "dee");

      capture.clear();
      // Six calls, six errors in the same order. Column names are case-sensitive, so "Name" does
      // not find "name", and index 3 is the first one past the three columns.
      eval("TestDb.GetRowCellDirect($r, 3); TestDb.GetRowCell($r, \"Name\"); TestDb.NumRows(12345);"
           "TestDb.FetchRow(12345); TestDb.GetRowCell(12345, \"name\"); TestDb.FreeResult(12345);");
      EXPECT_EQ(capture.errors(),
                (std::vector<std::string>{"MySQL: invalid field index: 3", "MySQL: unknown field name: Name",
                                          "MySQL: invalid result id: 12345", "MySQL: invalid result id: 12345",
                                          "MySQL: invalid result id: 12345", "MySQL: invalid result id: 12345"}));

      ASSERT_EQ(eval("return TestDb.Query(\"SELECT name FROM scores\");"), "1");
      // The first result is still held, so this one gets the next id, and both can be used side by
      // side.
      ASSERT_EQ(eval("return $s = TestDb.StoreResult();"), "-2147483646");
      // NumFields takes no result id: it gave 3 after the earlier query and now describes the
      // latest one, with a single column.
      EXPECT_EQ(eval("return TestDb.NumFields();"), "1");
      eval("TestDb.FreeResult($s);");
      capture.clear();
      // A freed id gives -1, which a script can tell apart from a result with 0 rows.
      EXPECT_EQ(eval("return TestDb.NumRows($s);"), "-1");
      EXPECT_EQ(capture.errors(), std::vector<std::string>{"MySQL: invalid result id: -2147483646"});
      // Freeing $s must leave the older result intact.
      EXPECT_EQ(eval("return TestDb.NumRows($r);"), "4");
      // The server is shared by the suite, so the table is removed for the tests that follow.
      eval("TestDb.Query(\"DROP TABLE scores\");");
   }

   TEST_F(MySQLTest, ResultIdsWrapPastZero)
   {
      setup();
      ASSERT_EQ(eval("return TestDb.Connect();"), "1");
      // From -2 the next ids are -1 and then 1. Zero is passed over because StoreResult returns 0
      // for failure, so a result with that id would look like an error.
      db->setLastResultId(-2);
      std::string ids;
      for (int i = 0; i < 3; ++i)
      {
         ASSERT_EQ(eval("return TestDb.Query(\"SELECT 1\");"), "1");
         ids += eval("return TestDb.StoreResult();") + " ";
      }
      EXPECT_EQ(ids, "-1 1 2 ");
      // After the highest 32-bit value the counter continues at the lowest, without a signed
      // overflow.
      db->setLastResultId(2147483647);
      ASSERT_EQ(eval("return TestDb.Query(\"SELECT 1\");"), "1");
      EXPECT_EQ(eval("return TestDb.StoreResult();"), "-2147483648");
   }

   // The checks run in the order user, database, port. The first row breaks all three and the
   // second breaks two, yet each expects one message. Ports 0 and 65535 are the accepted limits.
   TEST_F(MySQLTest, ValidateSettingsReportsOnlyTheFirstFailure)
   {
      struct Case
      {
         const char* fields;
         const char* result;
         const char* error;
      };
      const Case cases[] = {
         {"user = \"\"; db = \"x\"; port = 70000;", "0", "MySQL: username is unset"},
         {"user = \"u\"; db = \"\"; port = 70000;", "0", "MySQL: database name is unset"},
         {"user = \"u\"; db = \"x\"; port = 70000;", "0", "MySQL: port 70000 is invalid"},
         {"user = \"u\"; db = \"x\"; port = -1;", "0", "MySQL: port -1 is invalid"},
         {"user = \"u\"; db = \"x\"; port = 65535;", "1", nullptr},
         {"user = \"u\"; db = \"x\"; port = 0;", "1", nullptr},
      };
      for (const Case& c : cases)
      {
         std::string script = c.fields;
         // Puts "TestDb." before each field name, so that db = "x"; port = -1; becomes TestDb.db =
         // "x"; TestDb.port = -1;. A name is a u, p or d at the start or after a blank. Jumping to
         // the next semicolon passes over the inserted text and the value, so neither is matched;
         // each assignment must therefore end in a semicolon.
         for (size_t at = 0; (at = script.find_first_of("upd", at)) != std::string::npos;)
         {
            if (at == 0 || script[at - 1] == ' ')
               script.insert(at, "TestDb.");
            at = script.find(';', at);
         }
         eval(script);
         // Created after the fields are set, so that it holds only what ValidateSettings reports.
         ConsoleCapture capture;
         EXPECT_EQ(eval("return TestDb.ValidateSettings();"), c.result) << c.fields;
         EXPECT_EQ(capture.errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{})
            << c.fields;
      }
   }

   TEST_F(MySQLTest, ConnectAfterCloseWorksAgain)
   {
      setup();
      ASSERT_EQ(eval("return TestDb.Connect();"), "1");
      ASSERT_EQ(eval("return TestDb.Query(\"SELECT 1\");"), "1");
      // This result is deliberately not freed, so Close runs while one is still held.
      ASSERT_NE(eval("return TestDb.StoreResult();"), "0");
      eval("TestDb.Close();");
      EXPECT_FALSE(db->isConnected());
      ConsoleCapture capture;
      EXPECT_EQ(eval("return TestDb.Query(\"SELECT 1\");"), "0");   // closed: an error, never a crash
      EXPECT_EQ(capture.errors().size(), 1u);
      // Close wiped the password: the script gives it again before connecting.
      setup();
      ASSERT_EQ(eval("return TestDb.Connect();"), "1");
      ASSERT_EQ(eval("return TestDb.Query(\"SELECT 7\");"), "1");
      ASSERT_EQ(eval("return $r = TestDb.StoreResult();"), "-2147483646");   // ids do not repeat
      ASSERT_EQ(eval("return TestDb.FetchRow($r);"), "1");
      EXPECT_EQ(eval("return TestDb.GetRowCellDirect($r, 0);"), "7");
   }

   TEST_F(MySQLTest, AFailedConnectReportsTheLibraryError)
   {
      setup("wrong-password");
      ConsoleCapture capture;
      EXPECT_EQ(eval("return TestDb.Connect();"), "0");
      ASSERT_EQ(capture.errors().size(), 1u);
      // Only the start is compared, because the rest of the server's message gives details such as
      // the client host.
      EXPECT_EQ(capture.errors()[0].rfind("MySQL ERROR: 'Access denied for user 'game'", 0), 0u)
         << capture.errors()[0];
      EXPECT_FALSE(capture.mentions("wrong-password"));
   }

   // Connects twice to the same server with the right password, changing only the CA. The first
   // must succeed over TLS and the second must fail, which shows that the certificate is really
   // verified.
   TEST_F(MySQLTest, TlsRequiresACertificateFromTheConfiguredCa)
   {
      setup(kPassword, "1");
      Con::setVariable("Pref::MySQL::sslCA", (gServer->dir / "ca.pem").c_str());
      ASSERT_EQ(eval("return TestDb.Connect();"), "1");
      // The row holds the variable's name in column 0 and its value in column 1; the value is
      // empty on an unencrypted connection, so the prefix "TLSv1" proves that TLS is in use.
      ASSERT_EQ(eval("return TestDb.Query(\"SHOW SESSION STATUS LIKE 'Ssl_version'\");"), "1");
      ASSERT_EQ(eval("return $r = TestDb.StoreResult();"), "-2147483647");
      ASSERT_EQ(eval("return TestDb.FetchRow($r);"), "1");
      EXPECT_EQ(eval("return TestDb.GetRowCellDirect($r, 1);").rfind("TLSv1", 0), 0u);
      eval("TestDb.Close();");

      // Close wiped the password, so the settings are given again; otherwise the refusal could
      // come from the login and not from the certificate.
      setup(kPassword, "1");
      // This CA did not sign the server's certificate.
      Con::setVariable("Pref::MySQL::sslCA", (gServer->dir / "other.pem").c_str());
      ConsoleCapture capture;
      EXPECT_EQ(eval("return TestDb.Connect();"), "0");
      ASSERT_EQ(capture.errors().size(), 1u);
      // The wording after the quote comes from the TLS layer and varies, so only the fixed prefix
      // is checked.
      EXPECT_EQ(capture.errors()[0].rfind("MySQL ERROR: '", 0), 0u);
      EXPECT_FALSE(db->isConnected());
   }

   TEST_F(MySQLTest, ThePasswordIsNeverShownSavedOrInterned)
   {
      // Set from native code, so no script literal holds it either.
      const std::string secret = std::string(kPassword);
      db->setDataField(StringTable::insert("pwd"), nullptr, secret.c_str());
      // The other settings are assigned one by one because setupEnv would need the password as a
      // script literal.
      eval(std::string("TestDb.user = \"game\"; TestDb.db = \"") + kDatabase + "\"; TestDb.host = \"127.0.0.1\";"
           " TestDb.port = " + std::to_string(gServer->port) + ";");

      ConsoleCapture capture;
      ASSERT_EQ(eval("return TestDb.Connect();"), "1");   // the field's value reached the connection
      // Reading the field gives an empty string although the connection above has just used its
      // value.
      EXPECT_EQ(eval("return \"[\" @ TestDb.pwd @ \"]\";"), "[]");
      eval("TestDb.dump();");
      eval("TestDb.save(\"saved.cs\");");
      eval("echo(TestDb.pwd);");
      const std::string file = read("saved.cs");
      // Finding the user name proves that the object was really written, which gives the two
      // absence checks below their meaning.
      EXPECT_NE(file.find("user = \"game\""), std::string::npos) << file;
      EXPECT_EQ(file.find("pwd"), std::string::npos) << file;
      EXPECT_EQ(file.find(secret), std::string::npos);
      // Covers the output of the connection, the dump, the save and the echo together.
      EXPECT_FALSE(capture.mentions(secret));
      EXPECT_EQ(StringTable::lookup(secret.c_str(), true), nullptr);
   }
}
