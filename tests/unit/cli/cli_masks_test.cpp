// vistrel-cli masks against the demo Index server: the list in the session's order, and a failed login.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "config/settings.h"
#include "demo_server.h"

namespace {

// The exit code is -1 when the pipe could not be opened or the program did not end by itself, so a
// crash cannot be mistaken for one of the program's own codes.
struct CliRun {
  int exitCode;
  std::string output;  // stdout and stderr
};

// Runs the program through the shell, so both paths stand in quotes to survive spaces. The
// redirection merges stderr into the pipe, and one string then holds listings as well as errors.
CliRun RunCli(const std::string& configDir) {
  const std::string command = std::string("\"") + VISTREL_CLI + "\" --config \"" + configDir + "\" masks 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  CliRun run{-1, {}};
  if (!pipe) return run;
  char buffer[4096];
  // Appends by byte count, so a NUL in the output is kept. The loop runs to the end of the output
  // before pclose, so the program is not cut off while it still writes.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class CliMasksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = ixtest::DemoServer::FromEnvironment();
    // A fatal failure here makes the framework skip the test body, so no test runs against an
    // empty address.
    ASSERT_FALSE(server_.base.empty()) << "no demo Index server: run the program through run-with-server";
    // The test's name in the path gives the tests of this fixture separate directories.
    dir_ = std::filesystem::temp_directory_path() /
           ("vistrel-cli-masks-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void WriteSettings(const std::string& user, const std::string& password) {
    config::TGlobalSettings settings((dir_ / config::kGlobalSettingsFileName).string());
    settings.SetIXWSDLLocation(server_.base);
    settings.SetIXUser(user);
    settings.SetIXPasswort(password);
    std::string error;
    ASSERT_TRUE(settings.Save(error)) << error;
  }

  ixtest::DemoServer server_;
  std::filesystem::path dir_;
};

TEST_F(CliMasksTest, PrintsIdTabNameInTheSessionsOrder) {
  WriteSettings(ixtest::kDemoUser, ixtest::kDemoPassword);
  const CliRun run = RunCli(dir_.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // Ids play no part in this order: 13 comes first and 11 sixth. Alpha and alpha stand together
  // before beta, so case does not separate them, while Ärzte follows Zahlen.
  EXPECT_EQ(run.output,
            "13\tAktenvermerk\n22\tAlpha\n23\talpha\n21\tbeta\n12\tLieferschein\n11\tRechnung\n30\tVollerfassung\n"
            "24\tZahlen\n25\tÄrzte\n");
}

TEST_F(CliMasksTest, FailedLoginPrintsTheSessionsTextAndExitsOne) {
  WriteSettings(ixtest::kDemoUser, "falsch");
  const CliRun run = RunCli(dir_.string());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("Kennwort"), std::string::npos) << run.output;  // the server's fault string
  // Every mask row holds a tab, so its absence shows that no row was printed.
  EXPECT_EQ(run.output.find('\t'), std::string::npos);
}

TEST_F(CliMasksTest, AHostileFaultStringReachesTheTerminalHarmlessAndCut) {
  WriteSettings(ixtest::kDemoUser, ixtest::kDemoPassword);
  const std::string flood(8u << 20, 'x');
  ASSERT_TRUE(
      server_.Control("{\"action\": \"fault\", \"kind\": \"soapfault\", \"operation\": \"login\", "
                      "\"text\": \"\\u001b]0;gehackt\\u0007\\u001b[2J\\u009b" +
                      flood + "\"}"));
  const CliRun run = RunCli(dir_.string());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output.rfind("\\x1b]0;gehackt\\x07\\x1b[2J\\u009bxxx", 0), 0u) << run.output.substr(0, 100);
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
  EXPECT_LT(run.output.size(), 4200u);
  // The note counts the bytes received, not the escapes printed. The 18 before the flood are ESC,
  // ten of "]0;gehackt", BEL, ESC, three of "[2J" and two for U+009B in UTF-8: 8388626 in all.
  const std::string note = " ... [gekürzt, insgesamt " + std::to_string(flood.size() + 18) + " Bytes]\n";
  // The minimum keeps the start position from wrapping below zero when the output is shorter than
  // the note.
  EXPECT_EQ(run.output.substr(run.output.size() - std::min(run.output.size(), note.size())), note);
}

}  // namespace
