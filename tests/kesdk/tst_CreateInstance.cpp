// The library's entry point: which URLs it takes.
#include "kesdk/api/IEnterpriseConnection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace kesdk::impl {

namespace {

std::unique_ptr<api::IEnterpriseConnection> Create(const char* url)
{
    api::IEnterpriseConnection* created = nullptr;
    const bool isCreated = api::CreateKESDKInstance(&created, url);
    EXPECT_EQ(isCreated, created != nullptr);
    return std::unique_ptr<api::IEnterpriseConnection>(created);
}

// Gives the environment variable another value until the end of the scope.
class Variable
{
public:
    Variable(const char* name, const char* value) : m_name(name)
    {
        if (const char* before = std::getenv(name))
            m_before = before;
        ::setenv(name, value, 1);
    }
    ~Variable()
    {
        if (m_before)
            ::setenv(m_name, m_before->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_before;
};

} // namespace

TEST(CreateInstance, MakesAConnectionWithoutASession)
{
    const auto connection = Create("https://localhost:1/base//");
    ASSERT_TRUE(connection);
    EXPECT_FALSE(connection->IsLoggedIn());
    EXPECT_FALSE(connection->Logout());
    EXPECT_EQ(connection->GetLastErrors().size(), 1u);
}

TEST(CreateInstance, MakesAConnectionWithAnyStateFolder)
{
    const Variable none("KESDK_STATE_FOLDER", "");
    for (const char* folder : {"", "relative", "/dev/null"}) {
        const Variable state("XDG_STATE_HOME", folder);
        EXPECT_TRUE(Create("https://localhost:1")) << folder;
    }
}

TEST(CreateInstance, RefusesOtherUrls)
{
    for (const char* url :
         {"", "https://", "http://localhost", "ftp://localhost", "https://user@localhost",
          "https://user:password@localhost", "https://localhost/?query", "https://localhost/#part"})
        EXPECT_FALSE(Create(url)) << url;
    EXPECT_FALSE(Create(nullptr));
}

TEST(CreateInstance, RefusesACallWithoutAPlaceForTheConnection)
{
    EXPECT_FALSE(api::CreateKESDKInstance(nullptr, "https://localhost:1"));
}

} // namespace kesdk::impl
