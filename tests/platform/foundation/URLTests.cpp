#include "platform/foundation/URL.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace folio {
namespace {

URL parse(const char* text)
{
    auto url = URL::URLWithString(text);
    EXPECT_TRUE(url.has_value()) << text;
    return url.value_or(URL());
}

std::string resolve(const char* reference)
{
    // The base of the resolution examples of RFC 3986, section 5.4.
    URL base = parse("http://a/b/c/d;p?q");
    auto url = URL::URLWithString(reference, base);
    return url ? url->absoluteString() : "(none)";
}

TEST(URLResolution, NormalExamplesOfRfc3986)
{
    EXPECT_EQ(resolve("g"), "http://a/b/c/g");
    EXPECT_EQ(resolve("./g"), "http://a/b/c/g");
    EXPECT_EQ(resolve("g/"), "http://a/b/c/g/");
    EXPECT_EQ(resolve("/g"), "http://a/g");
    EXPECT_EQ(resolve("//g"), "http://g");
    EXPECT_EQ(resolve("?y"), "http://a/b/c/d;p?y");
    EXPECT_EQ(resolve("g?y"), "http://a/b/c/g?y");
    EXPECT_EQ(resolve("#s"), "http://a/b/c/d;p?q#s");
    EXPECT_EQ(resolve("g;x?y#s"), "http://a/b/c/g;x?y#s");
    EXPECT_EQ(resolve(""), "http://a/b/c/d;p?q");
    EXPECT_EQ(resolve(".."), "http://a/b/");
    EXPECT_EQ(resolve("../g"), "http://a/b/g");
    EXPECT_EQ(resolve("../.."), "http://a/");
    EXPECT_EQ(resolve("g:h"), "g:h");
}

TEST(URLResolution, AbnormalExamplesDoNotClimbAboveTheRoot)
{
    EXPECT_EQ(resolve("../../../g"), "http://a/g");
    EXPECT_EQ(resolve("/./g"), "http://a/g");
    EXPECT_EQ(resolve("/../g"), "http://a/g");
    EXPECT_EQ(resolve("g/../h"), "http://a/b/c/h");
    EXPECT_EQ(resolve("./g/."), "http://a/b/c/g/");
}

TEST(URLResolution, RelativeUrlKeepsItsTextAndBase)
{
    URL base = URL::fileURLWithPath("/docs/Essay/", true);
    auto image = URL::URLWithString("pictures/a%20b.png", base);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->relativeString(), "pictures/a%20b.png");
    EXPECT_EQ(image->absoluteString(), "file:///docs/Essay/pictures/a%20b.png");
    ASSERT_NE(image->baseURL(), nullptr);
    EXPECT_EQ(image->baseURL()->absoluteString(), "file:///docs/Essay/");
    EXPECT_EQ(image->fileSystemPath(), "/docs/Essay/pictures/a b.png");
    EXPECT_EQ(image->absoluteURL().baseURL(), nullptr);
}

TEST(URLParsing, Components)
{
    URL url = parse("https://user:secret@Example.org:8080/a/b%20c.tar.gz?x=1&y=2#frag");
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.user(), "user");
    EXPECT_EQ(url.host(), "Example.org");
    EXPECT_EQ(url.port(), 8080);
    EXPECT_EQ(url.path(), "/a/b c.tar.gz");
    EXPECT_EQ(url.encodedPath(), "/a/b%20c.tar.gz");
    EXPECT_EQ(url.query(), "x=1&y=2");
    EXPECT_EQ(url.fragment(), "frag");
    EXPECT_EQ(url.lastPathComponent(), "b c.tar.gz");
    EXPECT_EQ(url.pathExtension(), "gz");
    EXPECT_EQ(url.pathComponents(), (std::vector<std::string>{"/", "a", "b c.tar.gz"}));
}

TEST(URLParsing, AnAddressHasThePartsOfTheTextItIsWrittenAs)
{
    // Addresses written as they are kept, and ones kept otherwise (stray
    // characters encoded, a capital scheme): each has the parts its kept
    // text has when read again.
    for (const char* text : {"https://user:pw@Example.org:8080/a/b%20c/?q=1&r#frag", "mailto:someone@example.org",
                             "//host/only", "relative/path?x", "#top", "", "HTTP://example.org/a b/ü?k=v v",
                             "file:///tmp/x%2Fy", "https://example.org:0/", "data:,hello"}) {
        SCOPED_TRACE(text);
        const URL url = parse(text);
        const URL again = parse(url.absoluteString().c_str());
        EXPECT_EQ(url.scheme(), again.scheme());
        EXPECT_EQ(url.user(), again.user());
        EXPECT_EQ(url.host(), again.host());
        EXPECT_EQ(url.port(), again.port());
        EXPECT_EQ(url.encodedPath(), again.encodedPath());
        EXPECT_EQ(url.query(), again.query());
        EXPECT_EQ(url.fragment(), again.fragment());
    }
    const URL written = parse("HTTPS://Example.org:8080/a?q#f");
    EXPECT_EQ(written.scheme(), "https");
    EXPECT_EQ(written.host(), "Example.org");
    EXPECT_EQ(written.port(), 8080);
    EXPECT_EQ(written.encodedPath(), "/a");
}

TEST(URLParsing, AbsentPartsDifferFromEmptyParts)
{
    URL bare = parse("http://host/p");
    EXPECT_FALSE(bare.query().has_value());
    EXPECT_FALSE(bare.fragment().has_value());
    EXPECT_FALSE(bare.port().has_value());
    URL empty = parse("http://host/p?#");
    EXPECT_EQ(empty.query(), "");
    EXPECT_EQ(empty.fragment(), "");
}

TEST(URLParsing, PageMessagesAndDataUrls)
{
    URL message = parse("rte://selectionChanged#12%2C3");
    EXPECT_EQ(message.scheme(), "rte");
    EXPECT_EQ(message.host(), "selectionChanged");
    EXPECT_EQ(URL::percentDecode(*message.fragment()), "12,3");
    URL data = parse("data:image/png;base64,iVBORw0KGgo=");
    EXPECT_EQ(data.scheme(), "data");
    EXPECT_EQ(data.resourceSpecifier(), "image/png;base64,iVBORw0KGgo=");
}

TEST(URLParsing, MalformedTextIsRefused)
{
    EXPECT_FALSE(URL::URLWithString("http://host/a%zzb"));
    EXPECT_FALSE(URL::URLWithString("http://host/%4"));
    EXPECT_FALSE(URL::URLWithString("http://host:99999/"));
}

TEST(URLFiles, PathRoundTripEscapesReservedCharacters)
{
    URL url = URL::fileURLWithPath("/tmp/My Essay #2?.rtf");
    EXPECT_TRUE(url.isFileURL());
    EXPECT_EQ(url.absoluteString(), "file:///tmp/My%20Essay%20%232%3F.rtf");
    EXPECT_EQ(url.fileSystemPath(), "/tmp/My Essay #2?.rtf");
    EXPECT_FALSE(url.fragment().has_value());
    EXPECT_FALSE(url.query().has_value());

    URL unicode = URL::fileURLWithPath("/tmp/Grüße.md");
    EXPECT_EQ(unicode.absoluteString(), "file:///tmp/Gr%C3%BC%C3%9Fe.md");
    EXPECT_EQ(unicode.lastPathComponent(), "Grüße.md");
    EXPECT_FALSE(URL::URLWithString("http://x/").value().isFileURL());
}

TEST(URLFiles, RelativePathsStartAtTheCurrentFolder)
{
    URL url = URL::fileURLWithPath("notes.txt");
    EXPECT_EQ(url.fileSystemPath(), (std::filesystem::current_path() / "notes.txt").string());
}

TEST(URLFiles, DirectoryUrlsEndInASlash)
{
    URL folder = URL::fileURLWithPath("/data/Essay", true);
    EXPECT_TRUE(folder.hasDirectoryPath());
    EXPECT_EQ(folder.path(), "/data/Essay");
    EXPECT_EQ(folder.lastPathComponent(), "Essay");
}

TEST(URLPathEditing, AppendAndDelete)
{
    URL folder = URL::fileURLWithPath("/data/Essay", true);
    URL file = folder.URLByAppendingPathComponent("image one.png");
    EXPECT_EQ(file.absoluteString(), "file:///data/Essay/image%20one.png");
    EXPECT_EQ(URL::fileURLWithPath("/data").URLByAppendingPathComponent("x").absoluteString(), "file:///data/x");
    EXPECT_EQ(parse("http://host").URLByAppendingPathComponent("x").absoluteString(), "http://host/x");
    EXPECT_EQ(parse("http://host/a?q#f").URLByAppendingPathComponent("b").absoluteString(), "http://host/a/b?q#f");

    EXPECT_EQ(file.URLByDeletingLastPathComponent().absoluteString(), "file:///data/Essay/");
    EXPECT_EQ(folder.URLByDeletingLastPathComponent().absoluteString(), "file:///data/");
    EXPECT_EQ(file.URLByDeletingPathExtension().absoluteString(), "file:///data/Essay/image%20one");
    EXPECT_EQ(parse("file:///a.b/c").URLByDeletingPathExtension().absoluteString(), "file:///a.b/c");
    EXPECT_EQ(file.URLByDeletingPathExtension().URLByAppendingPathExtension("jpg").lastPathComponent(), "image one.jpg");
}

TEST(URLPathEditing, HiddenFilesHaveNoExtension)
{
    EXPECT_EQ(URL::fileURLWithPath("/home/.profile").pathExtension(), "");
    EXPECT_EQ(URL::fileURLWithPath("/home/a.b/file").pathExtension(), "");
    EXPECT_EQ(URL::fileURLWithPath("/home/archive.tar.gz").URLByDeletingPathExtension().lastPathComponent(), "archive.tar");
}

TEST(URLPercentEncoding, AllowedSetsDiffer)
{
    std::string text = "a b/c?d#e&f=g;h@i:j";
    EXPECT_EQ(URL::percentEncode(text, URL::AllowedCharacters::Path), "a%20b/c%3Fd%23e&f=g%3Bh@i:j");
    EXPECT_EQ(URL::percentEncode(text, URL::AllowedCharacters::Query), "a%20b/c?d%23e&f=g;h@i:j");
    EXPECT_EQ(URL::percentEncode(text, URL::AllowedCharacters::Host), "a%20b%2Fc%3Fd%23e&f=g;h%40i:j");
    EXPECT_EQ(URL::percentEncode(text, URL::AllowedCharacters::User), "a%20b%2Fc%3Fd%23e&f=g;h%40i%3Aj");
    EXPECT_EQ(URL::percentEncode("é%", URL::AllowedCharacters::Path), "%C3%A9%25");
    EXPECT_EQ(URL::percentEncode("a-b", "a"), "a%2D%62");
}

TEST(URLPercentEncoding, DecodingRoundTripsAndRefusesBadEscapes)
{
    std::string text = "50% of \"Grüße\" & <tags>\n";
    auto decoded = URL::percentDecode(URL::percentEncode(text, URL::AllowedCharacters::Query));
    EXPECT_EQ(decoded, text);
    EXPECT_EQ(URL::percentDecode("a%2fb%2F"), "a/b/");
    EXPECT_EQ(URL::percentDecode("plain+text"), "plain+text");
    EXPECT_FALSE(URL::percentDecode("bad%zz"));
    EXPECT_FALSE(URL::percentDecode("cut%4"));
    EXPECT_FALSE(URL::percentDecode("cut%"));
    // Bytes that are not UTF-8 cannot be text.
    EXPECT_FALSE(URL::percentDecode("%FF%FE"));
}

TEST(URLEquality, ComparesResolvedText)
{
    URL base = parse("http://a/b/");
    EXPECT_EQ(URL::URLWithString("c", base).value(), parse("http://a/b/c"));
    EXPECT_FALSE(parse("http://a/b") == parse("http://a/b/"));
}

} // namespace
} // namespace folio
