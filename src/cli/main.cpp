// vistrel-cli: the configuration, the Index server session and the search run from a command line.
//   vistrel-cli [--config DIR] COMMAND [ARGUMENTS]
// Without --config the configuration directory comes from the pointer file beside the program.
#include <exception>
#include <iostream>
#include <string>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/terminal_text.h"

namespace {

// Reported when --config is the last argument and when the folder given is empty, as in
// "--config=".
constexpr const char* kConfigWithoutFolder = "--config erwartet ein Verzeichnis.";

// One row of the command table; what run returns becomes the exit code of the program.
struct Command {
  const char* name;
  const char* usage;  // arguments after the name
  const char* description;
  int (*run)(cli::CliContext&, const cli::Arguments&);
};

// Every command of the program; a new command adds one line here and declares its function in commands.h.
const Command kCommands[] = {
    {"templates", "",
     "die Suchvorlagen in Baumreihenfolge; \" (default)\" markiert die Standardvorlage, \"[Programme: ...]\" die "
     "Programme einer Vorlage",
     cli::RunTemplates},
    {"settings", "", "die globalen Einstellungen als Name=Wert (Passwörter nur \"set\" oder \"empty\")",
     cli::RunSettings},
    {"masks", "", "meldet sich mit der eingestellten Verbindung an und listet die Ablagemasken als Id<TAB>Name",
     cli::RunMasks},
    {"search", "[--template PFAD | --program NAME] [--no-open] TEXT",
     "sucht TEXT in jedem Feld der Suchvorlage (Standardvorlage, PFAD wie \"A.B\" oder die Vorlage, die der Hotkey "
     "vor dem Programm NAME nimmt), das der Suchdialog zeigt, und gibt Dokument oder Ergebnisseite an den Browser",
     cli::RunSearch},
};

void PrintUsage(std::ostream& out) {
  out << "Aufruf: vistrel-cli [--config VERZEICHNIS] BEFEHL [ARGUMENTE]\n"
         "Ohne --config gilt das Konfigurationsverzeichnis aus lv_Vistrel.ini neben dem Programm.\n"
         "Befehle:\n";
  for (const Command& command : kCommands) {
    std::string call = command.name;
    if (*command.usage) call += std::string(" ") + command.usage;
    out << "  " << call << "\n      " << command.description << "\n";
  }
}

int UsageError(const std::string& message) {
  std::cerr << message << "\n";
  PrintUsage(std::cerr);
  return cli::kExitUsage;
}

// Options count as the program's own only before the command name; what follows the name goes to
// the command unexamined. So "search --no-open x" hands "--no-open" to RunSearch, while "--no-open
// search x" ends as an unknown option.
int Run(const cli::Arguments& args) {
  std::string configDir;
  bool configGiven = false;
  size_t i = 0;
  // With position 0, rfind tests the prefix only: a lone "-" is an option too, and an empty
  // argument ends the options.
  for (; i < args.size() && args[i].rfind("-", 0) == 0; ++i) {
    const std::string& option = args[i];
    if (option == "-h" || option == "--help") {
      PrintUsage(std::cout);
      return cli::kExitOk;
    }
    if (option == "--config" && i + 1 < args.size()) {
      // Takes the folder here and leaves the loop's own ++i to step past it: for "--config D
      // masks", i goes from 0 to 1, then to 2.
      configDir = args[++i];
    } else if (option.rfind("--config=", 0) == 0) {
      configDir = option.substr(9);
    } else if (option == "--config") {
      return UsageError(kConfigWithoutFolder);
    } else {
      return UsageError("Unbekannte Option: " + cli::Printable(option));
    }
    // After this check configGiven implies a non-empty configDir; when --config is repeated, the
    // last folder counts.
    if (configDir.empty()) return UsageError(kConfigWithoutFolder);
    configGiven = true;
  }
  if (i == args.size()) return UsageError("Es wurde kein Befehl angegeben.");
  const std::string& name = args[i];
  for (const Command& command : kCommands) {
    if (name != command.name) continue;
    // Built only once the name has matched, so an unknown command is reported without resolving a
    // configuration.
    cli::CliContext context(std::cout, std::cerr);
    if (!cli::ResolveContext(configDir, configGiven, context)) return cli::kExitUsage;
    return command.run(context, cli::Arguments(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()));
  }
  return UsageError("Unbekannter Befehl: " + cli::Printable(name));
}

}  // namespace

// The console is prepared before anything is printed, and exception text passes through Printable
// because it may carry text from outside.
int main(int argc, char** argv) {
  cli::PrepareConsoleOutput();
  try {
    const int code = Run(cli::Utf8Arguments(argc, argv));
    std::cout.flush();
    return code;
  } catch (const std::exception& e) {
    std::cerr << "Fehler: " << cli::Printable(e.what()) << "\n";
    return cli::kExitFailure;
  }
}
