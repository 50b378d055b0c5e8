// The settings' connection written into the session, and a settings file that cannot give it.
#include "app/configure_session.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_index_server.h"
#include "temp_folder.h"

namespace {

using testing_support::TempFolder;

TEST(ConfigureSession, TheConnectionOfTheSettingsOrAMessageNamingTheFile) {
  struct Case {
    const char* what;
    // Goes into the XML unescaped, so a case can put a child element where text belongs.
    std::string passwordElement;  // the content of <IXPasswort>
    bool configured;
  } cases[] = {
      {"readable", "", true},
      {"a password element holding an element", "<x/>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    folder.Write(config::kGlobalSettingsFileName,
                 "<lv_Vistrel><IXUser>anna</IXUser><IXPasswort>" + c.passwordElement +
                     "</IXPasswort><IXWSDLLocation>http://127.0.0.1:1/ix</IXWSDLLocation></lv_Vistrel>");
    const config::TGlobalSettings settings(folder.Path(config::kGlobalSettingsFileName));
    // A new session for each case, already holding a user and a password, so the failing case can
    // show that both survive.
    searchtest::FakeSession fake;
    ix::TElo& session = *fake.session;
    std::string error;
    EXPECT_EQ(app::ConfigureSession(session, settings, error), c.configured);
    if (c.configured) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(session.UserName, "anna");
      EXPECT_EQ(session.Password, "");
      EXPECT_EQ(session.WSDLLocation, "http://127.0.0.1:1/ix");
    } else {
      // A search with rfind at position 0 tries only the start of the text, so 0 means the message
      // begins with this sentence and the path of the file.
      EXPECT_EQ(error.rfind("Die Einstellungen in " + settings.FilePath() + " können nicht gelesen werden: ", 0), 0u)
          << error;
      // The rest of the message has to name the element that could not be read.
      EXPECT_NE(error.find("IXPasswort"), std::string::npos) << error;
      EXPECT_EQ(session.UserName, "ixuser") << "the session stays as it was";
      EXPECT_EQ(session.Password, "geheim");
    }
  }
}

}  // namespace
