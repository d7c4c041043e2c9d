/*
 * Checks the strict base64 decoder against a table of inputs, each paired with its decoded bytes
 * or its exact error text, and then checks the encoder. The encoder is first held to known texts,
 * since a round trip alone would not notice a mistake that both directions share. After that its
 * output is fed back through the decoder and must return the same bytes.
 */
#include "base64.h"

#include <gtest/gtest.h>

namespace velloquine {
namespace {

struct DecodeCase {
  std::string input;
  std::string expected;  // the bytes, or the error text when `fails`
  bool fails;
};

TEST(Base64, DecodesStrictlyWithTheExpectedTexts) {
  // Error texts name a symbol by its byte value and count offsets from zero. In "QR==" the R is
  // byte 82 at offset 1; its six bits are 010001, and the last four, 0001, belong to no output
  // byte, so it is refused, while Q (010000) leaves only zeros and "QQ==" gives "A".
  const DecodeCase cases[] = {
      {"QUJD", "ABC", false},
      {"QUI=", "AB", false},
      {"QQ==", "A", false},
      {"", "", false},
      {"QUJDREVG", "ABCDEF", false},
      {"+/+/", "\xfb\xff\xbf", false},
      {"QUI", "Invalid padding", true},
      {"QQ", "Invalid padding", true},
      {"QUI==", "Invalid symbol 61, offset 4.", true},
      {"QUJDR", "Invalid input length: 5", true},
      {"Q", "Invalid input length: 1", true},
      {"QU JD", "Invalid symbol 32, offset 2.", true},
      {"QR==", "Invalid last symbol 82, offset 1.", true},
      {"QUJ=", "Invalid last symbol 74, offset 2.", true},
      {"QUK=", "Invalid last symbol 75, offset 2.", true},
      // Blanks, line breaks, the URL-safe symbols and misplaced padding.
      {"QUJD\n", "Invalid symbol 10, offset 4.", true},
      {"QUJDQUJD\r\n", "Invalid symbol 13, offset 8.", true},
      {"QU-D", "Invalid symbol 45, offset 2.", true},
      {"QU_D", "Invalid symbol 95, offset 2.", true},
      {"Q===", "Invalid symbol 61, offset 1.", true},
      {"====", "Invalid symbol 61, offset 0.", true},
      {"QU=A", "Invalid symbol 61, offset 2.", true},
      {"QUJ=QUJD", "Invalid symbol 61, offset 3.", true},
      {"QUJD=", "Invalid symbol 61, offset 4.", true},
      {"QUJD====", "Invalid symbol 61, offset 4.", true},
      // A text one longer than whole groups names a refused last byte first,
      // and a lone "=" there pads nothing, so it is refused too ...
      {"Q JD\n", "Invalid symbol 10, offset 4.", true},
      {"Q=JD=", "Invalid symbol 61, offset 4.", true},
      {"QQ===", "Invalid symbol 61, offset 4.", true},
      {"Q=JDQUJD=", "Invalid symbol 61, offset 8.", true},
      {"=", "Invalid symbol 61, offset 0.", true},
      // ... but scans from the start when the last byte is a symbol.
      {"Q JDR", "Invalid symbol 32, offset 1.", true},
      {"QUJD\xc3\xa9", "Invalid symbol 195, offset 4.", true},
  };
  for (const auto& c : cases) {
    // The cases share one loop, so the trace tells which input a failure belongs to.
    SCOPED_TRACE("input: \"" + c.input + "\"");
    const auto decoded = decode_base64_strict(c.input);
    if (c.fails) {
      // A failed ASSERT leaves the whole test, so later cases do not run.
      ASSERT_FALSE(decoded.ok());
      EXPECT_EQ(decoded.error(), c.expected);
    } else {
      ASSERT_TRUE(decoded.ok()) << decoded.error();
      EXPECT_EQ(*decoded, c.expected);
    }
  }
}

TEST(Base64, EncodesWithPaddingAndRoundTripsEveryByte) {
  EXPECT_EQ(encode_base64(""), "");
  EXPECT_EQ(encode_base64("A"), "QQ==");
  EXPECT_EQ(encode_base64("AB"), "QUI=");
  EXPECT_EQ(encode_base64("ABC"), "QUJD");
  std::string all;
  // Three rounds make 768 bytes. As 256 leaves 1 when divided by 3, each value falls once on each
  // place in a three-byte group: byte 0 is at 0, 256 and 512.
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  // Lengths 0 to 39 meet all three endings: no padding, one "=" and two. The start stays below
  // 200, so every slice has its full length.
  for (std::size_t length = 0; length < 40; ++length) {
    const std::string bytes = all.substr(length * 7 % 200, length);
    const auto back = decode_base64_strict(encode_base64(bytes));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, bytes);
  }
  // 768 divides by 3, so this text carries no padding.
  const auto whole = decode_base64_strict(encode_base64(all));
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(*whole, all);
}

}  // namespace
}  // namespace velloquine
