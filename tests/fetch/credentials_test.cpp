#include "fetch/credentials.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/temp_folder.h"
#include "fetch/chacha20.h"
#include "fetch/feed_cache.h"
#include "platform/files.h"

namespace korvo {
namespace {

std::string Hex(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

TEST(ChaCha20Test, MatchesTheRfc8439Vector) {
  std::string key;
  for (int i = 0; i < 32; ++i) key += static_cast<char>(i);
  const std::string nonce("\0\0\0\0\0\0\0\x4a\0\0\0\0", 12);
  std::string text =
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
      "future, sunscreen would be it.";
  ASSERT_TRUE(ChaCha20Xor(key, nonce, 1, &text));
  EXPECT_EQ(Hex(text.substr(0, 32)),
            "6e2e359a2568f98041ba0728dd0d6981e97e7aec1d4360c20a27afccfd9fae0b");
  EXPECT_EQ(Hex(text.substr(text.size() - 10)), "b40b8eedf2785e42874d");
  EXPECT_FALSE(ChaCha20Xor(key.substr(1), nonce, 1, &text));
}

const std::vector<Credential> kEntries = {
    {"http://a.example/rss[basic]", "alice", "pa:ss"},
    {"http://b.example/feed", "\x83\x6A\x83\x85", ""},  // a Japanese user name, no password
};

TEST(CredentialsTest, PlainFormatIsReadAsWritten) {
  // Format 2 made by hand: the list head, two entries, the end.
  const std::string file = std::string("\x02\x00\x00\x00", 4) + std::string("head\0x\0y\0", 9) +
                           std::string("http://a.example/\0u\0p\0", 22) +
                           std::string("http://b.example/\0v\0q\0", 22) + std::string(1, '\0');
  std::vector<Credential> entries;
  ASSERT_TRUE(DecodeCredentials(file, &entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].url_text, "http://a.example/");
  EXPECT_EQ(entries[0].user, "u");
  EXPECT_EQ(entries[1].password, "q");
  EXPECT_EQ(EncodeCredentials(kEntries, 2, ""),
            std::string("\x02\x00\x00\x00*\0\0\0", 8) + "http://a.example/rss[basic]" +
                std::string(1, '\0') + "alice" + std::string(1, '\0') + "pa:ss" +
                std::string(1, '\0') + "http://b.example/feed" + std::string(1, '\0') +
                "\x83\x6A\x83\x85" + std::string(3, '\0'));
}

TEST(CredentialsTest, EveryFormatReadsBackWhatItWrote) {
  const std::string salt = "0123456789abcdef";
  for (uint32_t format : {0u, 1u, 2u}) {
    const std::string file = EncodeCredentials(kEntries, format, salt);
    ASSERT_FALSE(file.empty()) << format;
    EXPECT_EQ(file[0], static_cast<char>(format));
    if (format != 2) {
      EXPECT_EQ(file.find("alice"), std::string::npos) << format;  // not in plain sight
      EXPECT_EQ(file.find("pa:ss"), std::string::npos) << format;
    }
    std::vector<Credential> entries;
    ASSERT_TRUE(DecodeCredentials(file, &entries)) << format;
    ASSERT_EQ(entries.size(), 2u) << format;
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(entries[i].url_text, kEntries[i].url_text);
      EXPECT_EQ(entries[i].user, kEntries[i].user);
      EXPECT_EQ(entries[i].password, kEntries[i].password);
    }
  }
  // Another salt gives other bytes for the same entries.
  EXPECT_NE(EncodeCredentials(kEntries, 0, salt),
            EncodeCredentials(kEntries, 0, "fedcba9876543210"));
}

// Files written by earlier builds must always read: these bytes were written once (format 0,
// salt "KnownAnswerSalt!") and are kept as they are. The enciphered form, the key, the check
// word and the entry layout are all pinned by them.
TEST(CredentialsTest, AKnownFileStillDecodes) {
  const std::string known_hex =
      "000000004b6e6f776e416e7377657253616c7421957e242adcde12a5806da6e731facaeed5716fa294d8799b"
      "e60619502fdbbb26a88862746566db735a56bda255e2a707a70839824557079e9f60a2aad7accae9911777a7"
      "908020dc07e21e598d37ee5a04";
  std::string known;
  for (size_t i = 0; i < known_hex.size(); i += 2) {
    known.push_back(static_cast<char>(std::stoi(known_hex.substr(i, 2), nullptr, 16)));
  }
  std::vector<Credential> entries;
  ASSERT_TRUE(DecodeCredentials(known, &entries));
  ASSERT_EQ(entries.size(), kEntries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].url_text, kEntries[i].url_text);
    EXPECT_EQ(entries[i].user, kEntries[i].user);
    EXPECT_EQ(entries[i].password, kEntries[i].password);
  }
  EXPECT_EQ(Hex(EncodeCredentials(kEntries, 0, "KnownAnswerSalt!")), known_hex);
}

TEST(CredentialsTest, DamagedFilesGiveNoEntriesAndNeverCrash) {
  std::vector<Credential> entries;
  EXPECT_TRUE(DecodeCredentials("", &entries));  // the empty file made for a missing one
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(DecodeCredentials("\x02\x00", &entries));
  EXPECT_FALSE(DecodeCredentials(std::string("\x07\x00\x00\x00", 4), &entries));

  // Format 0 with one byte flipped in the check: refused.
  std::string file = EncodeCredentials(kEntries, 0, "0123456789abcdef");
  file[4 + 16] ^= 1;
  EXPECT_FALSE(DecodeCredentials(file, &entries));
  EXPECT_TRUE(entries.empty());
  // Cut short: refused.
  file = EncodeCredentials(kEntries, 1, "0123456789abcdef");
  EXPECT_FALSE(DecodeCredentials(file.substr(0, 10), &entries));

  // A plain file cut inside the second entry keeps the first one.
  const std::string plain = EncodeCredentials(kEntries, 2, "");
  const size_t cut = plain.find("http://b.example") + 5;
  EXPECT_FALSE(DecodeCredentials(plain.substr(0, cut), &entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].user, "alice");
  // Only the head: no entries, and the head never matches.
  EXPECT_TRUE(DecodeCredentials(std::string("\x02\0\0\0*\0\0\0\0", 9), &entries));
  EXPECT_TRUE(entries.empty());
}

TEST(CredentialsTest, StoreFindsSetsRemovesAndSaves) {
  testing::TempFolder folder;
  const std::string path = folder / "password";
  CredentialStore store;
  ASSERT_TRUE(store.Load(path));  // missing: created empty
  EXPECT_TRUE(platform::FileExists(path));
  EXPECT_EQ(platform::FileSize(path), 0);
  EXPECT_TRUE(store.entries().empty());

  EXPECT_TRUE(store.Set("http://a.example/rss[basic]", "alice", "one"));
  EXPECT_TRUE(store.Set("http://b.example/", "bob", "two"));
  EXPECT_TRUE(store.Set("http://a.example/rss[basic]", "alice", "three"));  // replaces
  EXPECT_FALSE(store.Set("", "x", "y"));
  EXPECT_FALSE(store.Set("http://c.example/", std::string("n\0ul", 4), "y"));
  ASSERT_TRUE(store.Save(path));

  std::string raw;
  ASSERT_TRUE(platform::ReadWholeFile(path, &raw));
  EXPECT_EQ(raw.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(raw.find("three"), std::string::npos);
  // Two saves of the same entries never share a keystream: the enciphered bytes differ.
  ASSERT_TRUE(store.Save(folder / "password2"));
  std::string raw2;
  ASSERT_TRUE(platform::ReadWholeFile(folder / "password2", &raw2));
  ASSERT_EQ(raw2.size(), raw.size());
  EXPECT_NE(raw2.substr(4), raw.substr(4));
#ifndef _WIN32
  // The file is readable by its owner only.
  const auto perms = std::filesystem::status(path).permissions();
  EXPECT_EQ(perms & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif

  std::string user;
  std::string password;
  ASSERT_TRUE(LookUpCredentials(path, "http://a.example/rss[basic]", &user, &password));
  EXPECT_EQ(user, "alice");
  EXPECT_EQ(password, "three");
  EXPECT_FALSE(LookUpCredentials(path, "http://a.example/rss", &user, &password));  // whole text
  EXPECT_FALSE(LookUpCredentials(path, "*", &user, &password));  // the head never matches

  CredentialStore again;
  ASSERT_TRUE(again.Load(path));
  EXPECT_EQ(again.entries().size(), 2u);
  EXPECT_TRUE(again.Remove("http://b.example/"));
  EXPECT_FALSE(again.Remove("http://b.example/"));
  ASSERT_TRUE(again.SaveAs(path, 2));
  ASSERT_TRUE(again.Load(path));
  EXPECT_EQ(again.entries().size(), 1u);
}

#ifndef _WIN32
// The replacement of a secret file is readable by its owner only from the moment it appears
// under its name (and while it is written), not just after a later change of its permissions.
TEST(CredentialsTest, OwnerOnlyReplacementNeverExposesTheSecret) {
  testing::TempFolder folder;
  const std::string path = folder.path() + "/password";
  ASSERT_TRUE(platform::WriteWholeFile(path, "old"));
  ASSERT_TRUE(ReplaceFileContents(folder.path(), path, "secret", /*owner_only=*/true));
  const auto perms = std::filesystem::status(path).permissions();
  EXPECT_EQ(perms & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::string data;
  ASSERT_TRUE(platform::ReadWholeFile(path, &data));
  EXPECT_EQ(data, "secret");
}
#endif

TEST(CredentialsTest, BasicAuthorizationHeader) {
  EXPECT_EQ(BasicAuthorization("Aladdin", "open sesame"),
            "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

}  // namespace
}  // namespace korvo
