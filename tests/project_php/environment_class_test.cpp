// The PHP part of the environment record and its four settings keys.
#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "project_php/environment_class.h"

namespace {

std::unique_ptr<wxFileConfig> ConfigFrom(const char* text) {
    wxStringInputStream input(text);
    return std::make_unique<wxFileConfig>(input);
}

}  // namespace

TEST(EnvironmentClass, StartsAutomaticNotInstalledAtPhp53) {
    qvn::EnvironmentClass environment;
    EXPECT_TRUE(environment.Php.PhpExecutablePath.empty());
    EXPECT_EQ(dabrin::PHP_53, environment.Php.Version);
    EXPECT_TRUE(environment.Php.IsAuto);
    EXPECT_FALSE(environment.Php.Installed);
    EXPECT_TRUE(environment.Php.NotInstalled());
    environment.Php.Installed = true;
    EXPECT_TRUE(environment.Php.NotInstalled());
    environment.Php.PhpExecutablePath = "php";
    EXPECT_FALSE(environment.Php.NotInstalled());
}

TEST(EnvironmentClass, LoadsTheStoredVersionAndKeepsWhatIsAbsentOrUnknown) {
    struct {
        const char* Settings;
        dabrin::Versions Version;
        const char* Path;
        bool IsAuto;
        bool Installed;
    } cases[] = {
        {"[Environment]\nPhpVersion=2\nPhpVersionIsAuto=0\nPhpInstalled=1\nPhpExecutablePath=/usr/bin/php\n",
         dabrin::PHP_54, "/usr/bin/php", false, true},
        {"[Environment]\nPhpVersion=1\n", dabrin::PHP_53, "/opt/php", true, false},
        {"[Environment]\nPhpVersion=7\n", dabrin::PHP_54, "/opt/php", true, false},
        {"", dabrin::PHP_54, "/opt/php", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Settings);
        qvn::EnvironmentClass environment;
        environment.Php.Version = dabrin::PHP_54;
        environment.Php.PhpExecutablePath = "/opt/php";
        environment.LoadFromConfig(ConfigFrom(c.Settings).get());
        EXPECT_EQ(c.Version, environment.Php.Version);
        EXPECT_EQ(c.Path, environment.Php.PhpExecutablePath);
        EXPECT_EQ(c.IsAuto, environment.Php.IsAuto);
        EXPECT_EQ(c.Installed, environment.Php.Installed);
    }
}

TEST(EnvironmentClass, SavesFourKeysThatLoadBack) {
    for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        qvn::EnvironmentClass saved;
        saved.Php.PhpExecutablePath = "/usr/local/bin/php";
        saved.Php.Version = version;
        saved.Php.Installed = true;
        auto config = ConfigFrom("");
        saved.SaveToConfig(config.get());
        EXPECT_EQ(version == dabrin::PHP_53 ? 1 : 2, config->ReadLong("Environment/PhpVersion", 0));
        EXPECT_TRUE(config->ReadBool("Environment/PhpVersionIsAuto", false));

        qvn::EnvironmentClass loaded;
        loaded.LoadFromConfig(config.get());
        EXPECT_EQ(version, loaded.Php.Version);
        EXPECT_EQ("/usr/local/bin/php", loaded.Php.PhpExecutablePath);
        EXPECT_TRUE(loaded.Php.Installed);
    }
}
