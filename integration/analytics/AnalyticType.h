#pragma once

// Which analytics backends an event goes to, as a set of bits.

namespace Qel::Client::Integration::Runtime::Analytics {

enum class AnalyticType { None = 0, AppMetrica = 1, AppsFlyer = 2, All = 3 };

// An adapter receives an event when the caller's selector and its own type share a bit.
inline bool SharesBackend(AnalyticType a, AnalyticType b) {
  return (static_cast<int>(a) & static_cast<int>(b)) != 0;
}

// "None", "AppMetrica", "AppsFlyer", "All"; a combination outside those is written as its number.
const char* AnalyticTypeName(AnalyticType type);

}  // namespace Qel::Client::Integration::Runtime::Analytics
