// Sign-in, the display name, and a second device linked by code, through the server.
#include "server_fixture.h"

namespace server_test {
namespace {

class AccountsTest : public ServerTest {};

TEST_P(AccountsTest, SignInGivesAnAccountOnlyItsSecretOpens) {
  StartServer();
  Device phone = NewDevice();
  json creds = phone.SignIn();
  EXPECT_EQ(creds["account_id"].get<std::string>().size(), 32u);
  EXPECT_EQ(creds["secret"].get<std::string>().size(), 64u);
  Reply me = phone.Call("GET", "/v1/account");
  ASSERT_EQ(me.status, 200) << me.body;
  EXPECT_EQ(me.Json()["account_id"], creds["account_id"]);
  EXPECT_EQ(me.Json()["devices"], 1);

  // The server keeps only the secret's hash.
  server::Rows stored = Stored("SELECT secret_hash FROM credentials");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Bytes(0), server::Sha256(creds["secret"].get<std::string>()));

  // A secret one digit off opens nothing, and the log holds no secret.
  Device thief = NewDevice();
  std::string secret = creds["secret"];
  secret.back() = secret.back() == '0' ? '1' : '0';
  thief.credentials = creds["account_id"].get<std::string>() + ":" + secret;
  EXPECT_EQ(thief.Call("GET", "/v1/account").status, 401);
  EXPECT_EQ(server_->Log().find(creds["secret"].get<std::string>()), std::string::npos);
}

TEST_P(AccountsTest, DisplayNamesAreChecked) {
  StartServer();
  Device phone = NewDevice();
  phone.SignIn();
  struct Case {
    std::string name;
    int status;
  };
  const Case cases[] = {
      {"Ana", 200},          {"Niccolò 99", 200},   {"a.b-c_d", 200},       {"ab", 422},
      {"seventeen chars!", 422}, {"abcdefghijklmnopq", 422}, {" Ana", 422}, {"Ana ", 422},
      {"An  a", 422},        {"Ana\n", 422},        {"<script>", 422},      {"\xc3(zz", 400},
      {"\xc0\xaf" "zz", 400},   {"Ana\u00d7B", 422},   {"\xe2\x80\xae" "Ana", 422},
  };
  for (const Case& c : cases) {
    // Bytes that are not UTF-8 go as they are (the JSON library would not write them),
    // and make the body no JSON at all.
    std::string body;
    try {
      body = json{{"display_name", c.name}}.dump();
    } catch (const json::exception&) {
      body = "{\"display_name\": \"" + c.name + "\"}";
    }
    Reply r = phone.Call("PUT", "/v1/account/name", body);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
  }
  EXPECT_EQ(phone.Call("GET", "/v1/account").Json()["display_name"], "a.b-c_d");
  EXPECT_EQ(phone.Call("PUT", "/v1/account/name", R"({"display_name": 5})").status, 400);
}

TEST_P(AccountsTest, ALinkCodeGivesASecondDeviceTheAccountOnce) {
  StartServer();
  Device phone = NewDevice(), tablet = NewDevice(), third = NewDevice();
  phone.SignIn();
  Reply code = phone.Call("POST", "/v1/account/link-code");
  ASSERT_EQ(code.status, 201) << code.body;
  std::string typed = code.Json()["code"];
  ASSERT_EQ(typed.size(), 9u);
  // Typed in lower case and without its dash, as a player might.
  std::string sloppy;
  for (char ch : typed)
    if (ch != '-') sloppy += static_cast<char>(std::tolower(ch));
  Reply linked = tablet.Call("POST", "/v1/accounts/link", json{{"code", sloppy}}.dump());
  ASSERT_EQ(linked.status, 200) << linked.body;
  EXPECT_EQ(linked.Json()["account_id"], phone.account);
  EXPECT_NE(linked.Json()["secret"].get<std::string>(), phone.credentials.substr(33));
  tablet.credentials = linked.Json()["account_id"].get<std::string>() + ":" + linked.Json()["secret"].get<std::string>();
  EXPECT_EQ(tablet.Call("GET", "/v1/account").Json()["devices"], 2);
  EXPECT_EQ(phone.Call("GET", "/v1/account").status, 200);

  // Spent: the same code links nothing more.
  EXPECT_EQ(third.Call("POST", "/v1/accounts/link", json{{"code", typed}}.dump()).status, 404);
}

TEST_P(AccountsTest, LinkCodesExpireAndGuessesAreLimited) {
  StartServer();
  Device phone = NewDevice(), guesser = NewDevice();
  phone.SignIn();
  ASSERT_EQ(phone.Call("POST", "/v1/account/link-code").status, 201);
  // An expired code, as the clock would leave it.
  Stored("UPDATE link_codes SET expires_at = 0");
  const std::string code = Stored("SELECT code FROM link_codes").at(0).Text(0);
  EXPECT_EQ(guesser.Call("POST", "/v1/accounts/link", json{{"code", code}}.dump()).status, 404);
  // At most three live codes an account.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(phone.Call("POST", "/v1/account/link-code").status, 201);
  EXPECT_EQ(phone.Call("POST", "/v1/account/link-code").status, 429);
  // A few guesses a minute from one address; then none.
  int refused = 0;
  for (int i = 0; i < 8; ++i)
    if (guesser.Call("POST", "/v1/accounts/link", R"({"code": "2222-2222"})").status == 429) ++refused;
  EXPECT_GE(refused, 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountsTest, ::testing::Values("sqlite", "postgresql"), BackendName);

}  // namespace
}  // namespace server_test
