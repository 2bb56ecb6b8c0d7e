// Requests as the server reads them: the request line and parameters, the headers its checks
// use, where a request comes from, and the server's settings and allow list.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "server/allow_list.h"
#include "server/request_origin.h"
#include "server/server_config.h"
#include "server/server_request.h"

namespace korvo {
namespace {

using Params = std::map<std::string, std::string>;

TEST(ServerRequest, RequestLineTargetAndParameters) {
  struct Case {
    std::string text;
    bool parsed;
    std::string path;
    Params params;
    int count;
  };
  const std::vector<Case> cases = {
      {"GET /items?view=new&site=http://a.example/ HTTP/1.1\r\n\r\n",
       true,
       "items",
       {{"view", "new"}, {"site", "http://a.example/"}},
       2},
      // The first occurrence wins; the count includes duplicates.
      {"GET /items?view=all&view=new HTTP/1.1\r\n\r\n", true, "items", {{"view", "all"}}, 2},
      // No decoding; a key without "=" runs on to the next "=".
      {"GET /echo?echo=a%20b+c HTTP/1.1\r\n", true, "echo", {{"echo", "a%20b+c"}}, 1},
      {"GET /x?a&b=2 HTTP/1.1\r\n", true, "x", {{"a&b", "2"}}, 1},
      {"GET /x?a HTTP/1.1\r\n", true, "x", {{"a", ""}}, 1},
      {"GET /x?&&k=v&=e HTTP/1.1\r\n", true, "x", {{"", "e"}, {"&k", "v"}}, 2},
      {"GET /x? HTTP/1.1\r\n", true, "x", {}, 0},
      // The target ends at a blank, CR, LF or NUL; the bare "/" is an empty path.
      {"GET / HTTP/1.1\r\n", true, "", {}, 0},
      {"GET /a\r\n", true, "a", {}, 0},
      {std::string("GET /a\0b HTTP/1.1\r\n", 19), true, "a", {}, 0},
      {"GET /Items", true, "Items", {}, 0},
      {"\r\n\r\nGET /after-blank-lines HTTP/1.1\r\n", true, "after-blank-lines", {}, 0},
      // The absolute form keeps everything after the first "/".
      {"GET http://localhost/a HTTP/1.1\r\n", true, "/localhost/a", {}, 0},
      // The method is read from the start of the request line only.
      {"HEAD /items HTTP/1.1\r\n\r\n", false, "", {}, 0},
      {"POST /form HTTP/1.1\r\nX-Note: GET /redirect?id=5\r\n\r\nGET /redirect?id=5",
       false,
       "",
       {},
       0},
      {"XGET /items HTTP/1.1\r\n", false, "", {}, 0},
      {"GETX /items HTTP/1.1\r\n", false, "", {}, 0},
      {"GET items\r\nHost: a/b\r\n", false, "", {}, 0},
      {"GET items HTTP/1.1\r\n", true, "1.1", {}, 0},
      {"GET", false, "", {}, 0},
      {"", false, "", {}, 0},
  };
  for (const Case& c : cases) {
    ServerRequest request;
    EXPECT_EQ(ParseServerRequest(c.text, &request), c.parsed) << c.text;
    if (!c.parsed) continue;
    EXPECT_EQ(request.path, c.path) << c.text;
    EXPECT_EQ(request.parameters, c.params) << c.text;
    EXPECT_EQ(request.parameter_count, c.count) << c.text;
  }
}

TEST(ServerRequest, KeepsTheFirstOfEachCheckedHeaderAndSeesTheEndOfTheHead) {
  ServerRequest r;
  ASSERT_TRUE(ParseServerRequest(
      "GET /a HTTP/1.1\r\nhost:  localhost:1 \r\nHOST: evil\r\nOrigin: http://o\r\n"
      "referer:http://r/x\r\nSec-Fetch-Site: same-origin\r\nOther: y\r\n\r\nbody: z\r\n",
      &r));
  EXPECT_EQ(r.host.value_or("-"), "localhost:1");
  EXPECT_EQ(r.origin.value_or("-"), "http://o");
  EXPECT_EQ(r.referer.value_or("-"), "http://r/x");
  EXPECT_EQ(r.fetch_site.value_or("-"), "same-origin");
  EXPECT_TRUE(r.head_complete);

  // A head cut short: the cut line is not kept, and the head is not complete.
  ASSERT_TRUE(ParseServerRequest("GET /a HTTP/1.1\nHost: localhost\nOrigin: http://o", &r));
  EXPECT_EQ(r.host.value_or("-"), "localhost");
  EXPECT_FALSE(r.origin.has_value());
  EXPECT_FALSE(r.head_complete);

  EXPECT_TRUE(HasCompleteHead("GET / HTTP/1.0\n\n"));
  EXPECT_TRUE(HasCompleteHead("GET / HTTP/1.0\r\nA: b\n\r\n"));
  EXPECT_FALSE(HasCompleteHead("GET / HTTP/1.0\r\nA: b\r\n"));
  EXPECT_FALSE(HasCompleteHead("\r\n"));
}

ServerRequest WithHeaders(std::optional<std::string> host, std::optional<std::string> origin,
                          std::optional<std::string> referer,
                          std::optional<std::string> fetch_site) {
  ServerRequest r;
  r.host = std::move(host);
  r.origin = std::move(origin);
  r.referer = std::move(referer);
  r.fetch_site = std::move(fetch_site);
  return r;
}

TEST(RequestOrigin, LocalModeServesOnlyLocalNamesWithTheServersPort) {
  struct Case {
    std::optional<std::string> host;
    bool local_allowed;
  };
  const std::vector<Case> cases = {
      {"localhost:31622", true},
      {"LOCALHOST:31622", true},
      {"127.0.0.1:31622", true},
      {"[::1]:31622", true},
      {std::nullopt, true},
      {"localhost", false},
      {"localhost:80", false},
      {"localhost:031622", false},
      {"evil.example:31622", false},
      {"127.0.0.2:31622", false},
      {"localhost.evil.example:31622", false},
      {"user@localhost:31622", false},
      {"localhost:31622x", false},
      {"", false},
      {"localhost:99999", false},
      {"[::1", false},
  };
  for (const Case& c : cases) {
    const ServerRequest r = WithHeaders(c.host, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(HostAllowed(r, true, 31622), c.local_allowed) << c.host.value_or("(none)");
    EXPECT_TRUE(HostAllowed(r, false, 31622)) << c.host.value_or("(none)");
  }
  // On port 80 a Host without a port is the server's own.
  EXPECT_TRUE(HostAllowed(WithHeaders("localhost", {}, {}, {}), true, 80));
}

TEST(RequestOrigin, BrowserMarksOfAnotherOriginMakeARequestCrossSite) {
  struct Case {
    ServerRequest request;
    bool cross_site;
  };
  const std::string own = "localhost:31622";
  const std::vector<Case> cases = {
      {WithHeaders(own, {}, {}, {}), false},
      {WithHeaders({}, {}, {}, {}), false},
      {WithHeaders(own, {}, {}, "none"), false},
      {WithHeaders(own, {}, {}, "same-origin"), false},
      {WithHeaders(own, {}, {}, "same-site"), true},  // another port of the same host
      {WithHeaders(own, {}, {}, "cross-site"), true},
      {WithHeaders(own, "http://localhost:31622", {}, {}), false},
      {WithHeaders(own, "http://127.0.0.1:31622", {}, {}), false},
      {WithHeaders(own, "http://[::1]:31622", {}, {}), false},
      {WithHeaders(own, "http://localhost:8080", {}, {}), true},
      {WithHeaders(own, "https://localhost:31622", {}, {}), true},
      {WithHeaders(own, "http://evil.example", {}, {}), true},
      {WithHeaders(own, "null", {}, {}), true},
      {WithHeaders(own, {}, "http://localhost:31622/index.html", {}), false},
      {WithHeaders(own, {}, "http://LOCALHOST:31622", {}), false},
      {WithHeaders(own, {}, "http://evil.example/page?x=http://localhost:31622/", {}), true},
      {WithHeaders(own, {}, "http://localhost:31622@evil.example/", {}), true},
      {WithHeaders(own, {}, "not an address", {}), true},
      {WithHeaders(own, {}, "", {}), false},
      // The request's own Host is its origin too (the internet mode's addresses).
      {WithHeaders("192.168.1.5:31622", "http://192.168.1.5:31622", {}, {}), false},
      {WithHeaders("192.168.1.5:31622", "http://192.168.1.6:31622", {}, {}), true},
      // Any one foreign mark is enough.
      {WithHeaders(own, "http://localhost:31622", "http://evil.example/", "same-origin"), true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(IsCrossSite(cases[i].request, 31622), cases[i].cross_site) << "case " << i;
  }
}

TEST(AllowList, TakesPlainDottedAddressesAndRefusesEverythingElse) {
  std::vector<uint32_t> addresses;
  std::vector<std::string> refused;
  EXPECT_EQ(ParseAllowList("192.168.1.5 10.0.0.1  0 192.168.1.0/24 1.2.3.300 1.2.3 1.2.3.4.5 "
                           "a.b.c.d 1.2.3.4x 001.2.3.4 1.2.3.0004",
                           &addresses, &refused),
            0);
  EXPECT_EQ(addresses, (std::vector<uint32_t>{0xC0A80105, 0x0A000001, 0x01020304}));
  EXPECT_EQ(refused, (std::vector<std::string>{"0", "192.168.1.0/24", "1.2.3.300", "1.2.3",
                                               "1.2.3.4.5", "a.b.c.d", "1.2.3.4x", "1.2.3.0004"}));
  EXPECT_EQ(FormatIpv4(0xC0A80105), "192.168.1.5");

  // An entry of 32 characters ends the parsing; the entries before it stay.
  addresses.clear();
  EXPECT_EQ(ParseAllowList("1.1.1.1 " + std::string(32, '1') + " 2.2.2.2", &addresses, nullptr),
            -1);
  EXPECT_EQ(addresses, (std::vector<uint32_t>{0x01010101}));
  addresses.clear();
  EXPECT_EQ(ParseAllowList(std::string(31, ' '), &addresses, nullptr), 0);
  EXPECT_TRUE(addresses.empty());
}

TEST(ServerConfigFile, DefaultsAreWrittenBackAndValuesAreTakenAsTheServerUsesThem) {
  korvo::testing::TempFolder dir;
  ProfileFile setup;
  setup.Load(dir / "setup.ini");
  ServerConfig config = ReadServerConfig(setup);
  EXPECT_EQ(config.allow_ip, "0");
  EXPECT_FALSE(config.internet);
  EXPECT_EQ(config.port, 31622);
  EXPECT_EQ(config.max_connect, 5);
  EXPECT_EQ(config.timeout, 1000);
  WriteServerConfig(config, &setup);
  ASSERT_TRUE(setup.Save());
  ProfileFile again;
  again.Load(dir / "setup.ini");
  EXPECT_EQ(again.KeyNames("server_config"),
            (std::vector<std::string>{"allow_ip", "mode", "port", "max_connect", "timeout"}));
  EXPECT_EQ(again.GetString("server_config", "mode", ""), "local");

  struct Case {
    std::string mode, port, timeout;
    bool internet;
    uint16_t taken_port;
    int taken_timeout;
  };
  const std::vector<Case> cases = {
      {"INTERNET", "65537", "0", true, 1, 1},
      {"Internet", "4294967295", "-1", true, 65535, 1},
      {"internet2", "80", "999999", false, 80, 60000},
      {"lan", "8080", "250", false, 8080, 250},
  };
  for (const Case& c : cases) {
    ProfileFile f;
    f.Load(dir / "other.ini");
    f.PutString("server_config", "mode", c.mode);
    f.PutString("server_config", "port", c.port);
    f.PutString("server_config", "timeout", c.timeout);
    config = ReadServerConfig(f);
    EXPECT_EQ(config.internet, c.internet) << c.mode;
    EXPECT_EQ(config.port, c.taken_port) << c.port;
    EXPECT_EQ(config.timeout, c.taken_timeout) << c.timeout;
    WriteServerConfig(config, &f);
    EXPECT_EQ(f.GetString("server_config", "mode", ""), c.internet ? "internet" : "local");
    EXPECT_EQ(f.GetString("server_config", "port", ""), std::to_string(c.taken_port));
  }
}

}  // namespace
}  // namespace korvo
