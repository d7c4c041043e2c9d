#pragma once
// Facts about this program that are fixed when it is built.

namespace velloquine {

inline constexpr const char* kProductName = "VELLOQUINE";
inline constexpr const char* kAppVersion = "0.6.0";
inline constexpr const char* kAppIdentifier = "com.quorvane.velloquine";
// The book file format this program writes; files up to it can be opened.
inline constexpr const char* kFormatVersion = "2";
inline constexpr long long kNewestReadableFormat = 2;

}  // namespace velloquine
