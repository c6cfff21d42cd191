// The library's entry point: which URLs it takes.
#include "kesdk/api/IEnterpriseConnection.h"
#include "tests/support/Variable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kesdk::impl {

namespace {

using kelvo::test::Variable;

std::unique_ptr<api::IEnterpriseConnection> Create(const char* url)
{
    api::IEnterpriseConnection* created = nullptr;
    const bool isCreated = api::CreateKESDKInstance(&created, url);
    EXPECT_EQ(isCreated, created != nullptr);
    return std::unique_ptr<api::IEnterpriseConnection>(created);
}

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
