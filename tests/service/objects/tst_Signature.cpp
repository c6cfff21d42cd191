// The signature of requests, checked with the examples that the maker of the protocol publishes.
#include "service/base/Digest.h"
#include "service/objects/Signature.h"

#include <gmock/gmock.h>

namespace kelvo::objects {
namespace {

const Credentials exampleKeys{"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"};

RequestToSign example(const std::string& method, const std::string& path, const std::string& query,
                      const std::string& body = {})
{
    return {method,
            path,
            query,
            {{"host", "examplebucket.s3.amazonaws.com"},
             {"x-amz-content-sha256", sha256Hex(body)},
             {"x-amz-date", "20130524T000000Z"}}};
}

std::string signatureOf(const RequestToSign& request)
{
    const std::string value = authorizationOf(request, exampleKeys, "us-east-1");
    return value.substr(value.find("Signature=") + 10);
}

TEST(Signature, SignsAGetWithARangeAsPublished)
{
    RequestToSign request = example("GET", "/test.txt", "");
    request.headers.emplace("range", "bytes=0-9");
    EXPECT_EQ(authorizationOf(request, exampleKeys, "us-east-1"),
              "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request,"
              "SignedHeaders=host;range;x-amz-content-sha256;x-amz-date,"
              "Signature=f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41");
}

TEST(Signature, SignsAPutAsPublished)
{
    RequestToSign request = example("PUT", "/test%24file.text", "", "Welcome to Amazon S3.");
    request.headers.emplace("date", "Fri, 24 May 2013 00:00:00 GMT");
    request.headers.emplace("x-amz-storage-class", "REDUCED_REDUNDANCY");
    EXPECT_EQ(signatureOf(request),
              "98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd");
}

TEST(Signature, SignsAQueryAsPublished)
{
    EXPECT_EQ(signatureOf(example("GET", "/", "lifecycle=")),
              "fea454ca298b7da1c68078a5d1bdbfbbe0d65c699e0f91ac7a200a0136783543");
    EXPECT_EQ(signatureOf(example("GET", "/", "max-keys=2&prefix=J")),
              "34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7");
}

TEST(Signature, DoesNotContainTheSecretKey)
{
    EXPECT_THAT(authorizationOf(example("GET", "/a", ""), exampleKeys, "us-east-1"),
                testing::Not(testing::HasSubstr(exampleKeys.secretKey)));
}

TEST(Signature, SignsNothingWithoutTheDate)
{
    RequestToSign request = example("GET", "/a", "");
    request.headers.erase("x-amz-date");
    EXPECT_THROW(authorizationOf(request, exampleKeys, "us-east-1"), std::out_of_range);
}

TEST(SignatureDate, WritesTheDateInUtcWithoutSeparators)
{
    EXPECT_EQ(amzDate(1369353600000), "20130524T000000Z");
    EXPECT_EQ(amzDate(1369353600999), "20130524T000000Z");
}

} // namespace
} // namespace kelvo::objects
