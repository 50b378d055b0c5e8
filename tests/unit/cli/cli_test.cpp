// vistrel-cli run as a real process against temporary configuration directories.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child runs
// with the environment of the test.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// The exit code stays -1 when the program could not be started or was ended by a signal. Unlike a
// shared pipe, the two texts let a test require that one stream is empty.
struct Result {
  int exitCode = -1;
  std::string out, err;
};

// Runs the program with the arguments; its output goes to files in `scratch`.
Result RunProgram(const std::string& program, const std::vector<std::string>& args, const TempFolder& scratch) {
  // Both files lie outside the configuration directory, so a listing of that directory shows only
  // what the test and the program put there.
  const std::string outPath = scratch.Path("stdout.txt"), errPath = scratch.Path("stderr.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child gets an empty standard input: a read ends at once instead of waiting for the
  // terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Truncating matters because a test may run the program several times with the same scratch
  // folder, and a shorter output would otherwise keep the tail of the previous one.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The array only borrows the characters of program and args, which both outlive the call. The
  // casts satisfy the char* signature, and the closing null pointer marks the end of the
  // arguments.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  Result result;
  // The result is an error number, 0 for success. The program is taken as a path, with no search
  // through PATH.
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  // Released before the result is checked, so the early return below does not leak it.
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << program;
  if (spawned != 0) return result;
  int status = 0;
  // The files are read only after the child has ended, when its output is complete. The wait also
  // collects the status that the exit code is taken from.
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = TempFolder::ReadAbsolute(outPath);
  result.err = TempFolder::ReadAbsolute(errPath);
  return result;
}

// The smallest template these tests need: it has no mask and no program list, only the default
// flag that the listing shows as "(default)".
std::string TemplateFile(bool isDefault) {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<lv_Vistrel "
             "ver=\"1.0\"><DefaultProfile>") +
         (isDefault ? "yes" : "no") + "</DefaultProfile></lv_Vistrel>\r\n";
}

// Directory iteration has no defined order, so the names are sorted by their bytes. Capitals
// therefore come first: "X.Y.xml" stands before "lumivoGlobal.xml".
std::vector<std::string> Listing(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Dir())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class CliTest : public ::testing::Test {
 protected:
  // The configuration directory is not passed on by itself. A test names it in the arguments,
  // which lets others leave it out or give a wrong one.
  Result Cli(const std::vector<std::string>& args) { return RunProgram(VISTREL_CLI, args, scratch_); }
  TempFolder config_;
  TempFolder scratch_;
};

// The dots in a file name are the levels of the tree: Rechnungen.Eingang.2024.xml prints as 2024,
// two levels down and indented by four spaces.
TEST_F(CliTest, TemplatesPrintsTheTreeAndMovesOrphansAsStartUpDoes) {
  config_.Write("Rechnungen.xml", TemplateFile(false));
  config_.Write("Rechnungen.Eingang.xml", TemplateFile(true));
  config_.Write("Rechnungen.Eingang.2024.xml", TemplateFile(false));
  // There is no alt.xml, so this template has no parent. It moves to the top level and loses the
  // prefix "alt.", in the listing and on disk.
  config_.Write("alt.Verträge.xml", TemplateFile(true));
  config_.Write("Akten.xml", TemplateFile(false));
  // The settings file lies in the same directory and must not appear as a template.
  config_.Write("lumivoGlobal.xml", "<lv_Vistrel/>");
  const Result r = Cli({"--config", config_.Dir(), "templates"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Akten\nRechnungen\n  Eingang (default)\n    2024\nVerträge (default)\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(config_.Exists("Verträge.xml"));
  EXPECT_FALSE(config_.Exists("alt.Verträge.xml"));
}

// The program list is printed as it stands in the file, after the default mark. An empty Programs
// element, as in Akten.xml, gives no brackets at all.
TEST_F(CliTest, TemplatesShowEachTemplatesPrograms) {
  config_.Write("Rechnungen.xml",
                "<lv_Vistrel><DefaultProfile>yes</DefaultProfile><Programs>fibu.exe; sap*.exe</Programs></lv_Vistrel>");
  config_.Write("Post.xml", "<lv_Vistrel><Programs>outlook.exe</Programs></lv_Vistrel>");
  config_.Write("Akten.xml", "<lv_Vistrel><Programs></Programs></lv_Vistrel>");
  const Result r = Cli({"--config", config_.Dir(), "templates"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Akten\nPost [Programme: outlook.exe]\nRechnungen (default) [Programme: fibu.exe; sap*.exe]\n");
}

TEST_F(CliTest, NamesFromOutsideCannotControlTheTerminal) {
  config_.Write("Rechnung\x1b]0;gehackt\x07.xml", TemplateFile(true));
  // ESC cannot stand in a settings file (such a file reads as malformed), but the one-character CSI can.
  config_.Write("lumivoGlobal.xml",
                "<lv_Vistrel><IXUser>anna\xC2\x9B"
                "2J</IXUser></lv_Vistrel>");
  Result r = Cli({"--config", config_.Dir(), "templates"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The file name reaches the listing with ESC and BEL spelled out as visible text, so the
  // terminal receives no command from it.
  EXPECT_EQ(r.out, "Rechnung\\x1b]0;gehackt\\x07 (default)\n");
  r = Cli({"--config", config_.Dir(), "settings"});
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "IXUser=anna\\u009b2J");
  // An unknown option is a third way in for foreign text: it comes from the command line and ends
  // up in an error message.
  r = Cli({"--config", config_.Dir(), "search", "--bogus\x1b[2J", "x"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
}

TEST_F(CliTest, TemplatesOfAnEmptyDirectoryPrintNothing) {
  // This call uses the form with an equals sign, where the option and its value are one argument.
  const Result r = Cli({"--config=" + config_.Dir(), "templates"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(Listing(config_).empty()) << "nothing is written";
}

TEST_F(CliTest, SettingsPrintsEveryValueInOrderAndWritesNothing) {
  // "geheim" scrambled with the built-in key.
  config_.Write("lumivoGlobal.xml",
                "<lv_Vistrel><IXUser>Anna Müller</IXUser><IXPasswort>7ND4KX-8TVS14-2C2E2C</IXPasswort>"
                "<IXWSDLLocation>http://127.0.0.1:9/ix-a/</IXWSDLLocation><MaxFindDoc>250</MaxFindDoc>"
                "<HotKeyValue HotKeyActive=\"yes\" HotKeySMMT=\"no\">K</HotKeyValue>"
                "<HotKeyValueWild HotKeyActiveWild=\"YES\" HotKeySetWild=\"2\" "
                "HotKeyWildcard=\"*\">W</HotKeyValueWild><RestoreClipboard>yes</RestoreClipboard></lv_Vistrel>");
  // A template without its parent X.xml: loading the templates would rename it to Y.xml, so its
  // name shows afterwards whether that happened.
  config_.Write("X.Y.xml", TemplateFile(false));
  const Result r = Cli({"--config", config_.Dir(), "settings"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Some lines differ from the file. A password is reported only as set or empty, "YES" is printed
  // as "yes", and IXInterface has no element of its own but follows from the address.
  EXPECT_EQ(r.out,
            "IXUser=Anna Müller\n"
            "IXPasswort=set\n"
            "IXWSDLLocation=http://127.0.0.1:9/ix-a/\n"
            "IXInterface=SOAP\n"
            "AdminPasswort=empty\n"
            "MaxFindDoc=250\n"
            "HotKeyValue=K\n"
            "HotKeyActive=yes\n"
            "HotKeySMMT=no\n"
            "HotKeyValueWild=W\n"
            "HotKeyActiveWild=yes\n"
            "HotKeySetWild=2\n"
            "HotKeyWildcard=*\n"
            "RestoreClipboard=yes\n");
  // Neither a label nor an error text may carry the password in the clear, so the whole output is
  // searched.
  EXPECT_EQ(r.out.find("geheim"), std::string::npos);
  EXPECT_TRUE(config_.Exists("X.Y.xml")) << "settings loads no templates and moves nothing";
  EXPECT_EQ(Listing(config_), (std::vector<std::string>{"X.Y.xml", "lumivoGlobal.xml"}));
}

TEST_F(CliTest, SettingsShowWhichInterfaceTheAddressSelects) {
  // The first pair is written with its type, which fixes the element type for the other two.
  // "rest" is found whatever its case and also before a query; an address without it selects SOAP.
  for (const auto& [address, line] :
       {std::pair<std::string, std::string>{"http://h:9090/ix-A/rest/", "IXInterface=JSON"},
        {"http://h:9090/ix-A/REST?x", "IXInterface=JSON"},
        {"http://h:9090/ix-A/", "IXInterface=SOAP"}}) {
    SCOPED_TRACE(address);
    config_.Write("lumivoGlobal.xml", "<lv_Vistrel><IXWSDLLocation>" + address + "</IXWSDLLocation></lv_Vistrel>");
    const Result r = Cli({"--config", config_.Dir(), "settings"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The leading line break ties the match to the start of a line, and the joined text requires
    // the interface line directly after the address.
    EXPECT_NE(r.out.find("\nIXWSDLLocation=" + address + "\n" + line + "\n"), std::string::npos) << r.out;
  }
}

TEST_F(CliTest, SettingsOfADirectoryWithoutSettingsFileShowsTheDefaults) {
  const Result r = Cli({"--config", config_.Dir(), "settings"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Without a file both hot keys are off but already have the letter D, and the result limit is 1
  // rather than 0.
  EXPECT_EQ(
      r.out,
      "IXUser=\nIXPasswort=empty\nIXWSDLLocation=\nIXInterface=SOAP\nAdminPasswort=empty\nMaxFindDoc=1\nHotKeyValue=D\n"
      "HotKeyActive=no\nHotKeySMMT=no\nHotKeyValueWild=D\nHotKeyActiveWild=no\nHotKeySetWild=1\nHotKeyWildcard=\n"
      "RestoreClipboard=no\n");
  EXPECT_FALSE(config_.Exists("lumivoGlobal.xml"));
}

TEST_F(CliTest, UnreadablePasswordElementFailsWithAMessage) {
  // A child element where text is expected makes the value unreadable, which is different from a
  // missing or an empty password.
  config_.Write("lumivoGlobal.xml", "<lv_Vistrel><AdminPasswort><x/></AdminPasswort></lv_Vistrel>");
  const Result r = Cli({"--config", config_.Dir(), "settings"});
  EXPECT_EQ(r.exitCode, 1);
  // IXUser and other lines come before AdminPasswort in the output, so an empty stdout shows that
  // reading fails before the first line is printed.
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("AdminPasswort"), std::string::npos) << r.err;
}

TEST_F(CliTest, ASettingsFileThatCannotGiveTheConnectionStopsEveryCommandThatLogsIn) {
  config_.Write("lumivoGlobal.xml", "<lv_Vistrel><IXPasswort><x/></IXPasswort></lv_Vistrel>");
  // With a default template in place, a lack of templates cannot be what stops the search.
  config_.Write("Rechnungen.xml", TemplateFile(true));
  const std::string expected =
      "Die Einstellungen in " + config_.Path("lumivoGlobal.xml") + " können nicht gelesen werden: ";
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"masks"}, std::vector<std::string>{"search", "--no-open", "R-1"}}) {
    std::vector<std::string> args{"--config", config_.Dir()};
    // The option for the directory goes before the command, and the command's own arguments follow
    // it.
    args.insert(args.end(), command.begin(), command.end());
    const Result r = Cli(args);
    EXPECT_EQ(r.exitCode, 1) << command[0];
    EXPECT_EQ(r.out, "") << command[0];
    // A search backwards from position 0 can match only at the start, so the message must begin
    // with the path of the settings file. The cause after it names the element.
    EXPECT_EQ(r.err.rfind(expected, 0), 0u) << command[0] << ": " << r.err;
    EXPECT_NE(r.err.find("IXPasswort"), std::string::npos) << command[0] << ": " << r.err;
  }
}

TEST_F(CliTest, UsageErrorsExitWithTwoAndTheUsage) {
  // These calls cover a missing command, a missing or empty directory value, an unknown option or
  // command, surplus arguments, and --template together with --program. Code 2 stands for a wrong
  // call, while settings that cannot be read give 1.
  const std::vector<std::vector<std::string>> calls = {
      {},
      {"--config"},
      {"--config", config_.Dir()},
      {"--config="},
      {"--bogus", "templates"},
      {"--config", config_.Dir(), "unknown"},
      {"--config", config_.Dir(), "templates", "extra"},
      {"--config", config_.Dir(), "settings", "extra"},
      {"--config", config_.Dir(), "search", "--template", "A", "--program", "fibu.exe", "x"},
  };
  for (const auto& call : calls) {
    const Result r = Cli(call);
    // The joined arguments name the failing call in the test's report.
    std::string joined;
    for (const auto& a : call) joined += a + " ";
    EXPECT_EQ(r.exitCode, 2) << joined;
    EXPECT_EQ(r.out, "") << joined;
    EXPECT_FALSE(r.err.empty()) << joined;
  }
  EXPECT_NE(Cli({}).err.find("Aufruf: vistrel-cli"), std::string::npos);
  // Help that was asked for is no error: it goes to stdout with code 0, whereas the call without
  // arguments puts the usage on stderr.
  const Result help = Cli({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("templates"), std::string::npos);
  EXPECT_NE(help.out.find("settings"), std::string::npos);
}

TEST_F(CliTest, MissingOrUnusableDirectoryExitsWithTwo) {
  config_.Write("file", "x");
  // One path does not exist and the other is a plain file. Both must be refused by name, before
  // either command prints anything.
  for (const std::string& dir : {config_.Path("missing"), config_.Path("file")}) {
    for (const char* command : {"templates", "settings"}) {
      const Result r = Cli({"--config", dir, command});
      EXPECT_EQ(r.exitCode, 2) << dir;
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find(dir), std::string::npos) << r.err;
    }
  }
  EXPECT_FALSE(platform::DirectoryExists(config_.Path("missing"))) << "the command line creates no directory";
}

// The program copied into a folder of its own, to give it a pointer file beside it.
class CliBesidePointerFileTest : public CliTest {
 protected:
  void SetUp() override {
    program_ = programDir_.Path("vistrel-cli");
    // Each test gets a fresh copy, since the program looks for the pointer file in its own folder.
    // The build's own folder stays untouched.
    fs::copy_file(VISTREL_CLI, program_);
  }
  // Hides the function of the base class, so the tests of this fixture start the copy instead of
  // the built program.
  Result Cli(const std::vector<std::string>& args) { return RunProgram(program_, args, scratch_); }
  TempFolder programDir_;
  std::string program_;
};

TEST_F(CliBesidePointerFileTest, DirectoryFromThePointerFile) {
  config_.Write("Only.xml", TemplateFile(true));
  // No --config is given in the call below, so the directory can come only from this file.
  programDir_.Write("lv_Vistrel.ini", "[GENERAL]\r\nConfigDir=" + config_.Dir() + "\r\n");
  const Result r = Cli({"templates"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Only (default)\n");
}

TEST_F(CliBesidePointerFileTest, NoPointerFileOrAStaleOneExitsWithTwo) {
  // Without a pointer file the message names the file that was looked for. With a stale one, as
  // below, it names the directory that the file points to.
  Result r = Cli({"templates"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("lv_Vistrel.ini"), std::string::npos) << r.err;
  programDir_.Write("lv_Vistrel.ini", "[GENERAL]\r\nConfigDir=" + config_.Path("gone") + "\r\n");
  r = Cli({"settings"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find(config_.Path("gone")), std::string::npos) << r.err;
}

TEST_F(CliBesidePointerFileTest, ScrambleKeySetting) {
  // Another valid key reads the passwords it wrote; an invalid one stops every command.
  programDir_.Write("lv_Vistrel.ini", "[SECURITY]\r\nScrambleKey=370045649,20243,337160987\r\n");
  config_.Write("lumivoGlobal.xml", "<lv_Vistrel><IXPasswort>1-2</IXPasswort></lv_Vistrel>");
  Result r = Cli({"--config", config_.Dir(), "settings"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("IXPasswort=set\n"), std::string::npos);

  programDir_.Write("lv_Vistrel.ini", "[SECURITY]\r\nScrambleKey=433771951,28513,277065235\r\n");
  // The templates command prints no password, yet it stops as well: the key is checked for both
  // commands, and an invalid one counts as a wrong setup with code 2.
  for (const char* command : {"settings", "templates"}) {
    r = Cli({"--config", config_.Dir(), command});
    EXPECT_EQ(r.exitCode, 2) << command;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("ScrambleKey"), std::string::npos) << r.err;
  }
}

}  // namespace
