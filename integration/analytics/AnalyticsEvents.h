/*
 * Keeps the texts of the analytics schema in one place, as constants with no state or logic. Event
 * names and parameter keys are separate groups, although one text occurs in both. Editing a text
 * changes the schema wherever its constant is used; renaming a constant changes only the source.
 */
#pragma once

// The analytics schema: event names and parameter keys.

namespace Qel::Client::Integration::Runtime::Analytics {

// A holder for static constants, so no object of it is needed. They are plain C strings: compare
// them by content, since == would compare addresses.
struct AnalyticsEvents {
  // Event names.
  static constexpr const char* VIDEO_ADS_AVAILABLE = "video_ads_available";
  static constexpr const char* VIDEO_ADS_STARTED = "video_ads_started";
  static constexpr const char* VIDEO_ADS_WATCH = "video_ads_watch";
  static constexpr const char* PAYMENT_SUCCEED = "payment_succeed";
  static constexpr const char* RATE_US = "rate_us";
  static constexpr const char* LEVEL_START = "level_start";
  static constexpr const char* LEVEL_FINISH = "level_finish";
  static constexpr const char* STAGE_START = "stage_start";
  static constexpr const char* STAGE_FINISH = "stage_finish";
  static constexpr const char* TUTORIAL = "tutorial";
  static constexpr const char* TECHNICAL = "technical";
  static constexpr const char* LEVEL_UP = "level_up";
  static constexpr const char* ERRORS = "errors";
  static constexpr const char* SKIN_UNLOCK = "skin_unlock";
  // Kept apart from AB_GROUP_PARAM although the texts match, so that the event and its key can
  // change separately.
  static constexpr const char* AB_GROUP = "ab_group";

  // Parameter keys.
  static constexpr const char* AD_TYPE = "ad_type";
  static constexpr const char* PLACEMENT = "placement";
  static constexpr const char* RESULT = "result";
  static constexpr const char* CONNECTION = "connection";
  static constexpr const char* INAPP_ID = "inapp_id";
  static constexpr const char* CURRENCY = "currency";
  static constexpr const char* PRICE = "price";
  static constexpr const char* INAPP_TYPE = "inapp_type";
  static constexpr const char* SHOW_REASON = "show_reason";
  static constexpr const char* RATE_RESULT = "rate_result";
  static constexpr const char* GAME_MODE = "game_mode";
  // The service gives finish events whole seconds, or -1 for a second finish with no start
  // between.
  static constexpr const char* TIME = "time";
  static constexpr const char* PROGRESS = "progress";
  // In lower case this name would be a C++ keyword.
  static constexpr const char* CONTINUE = "continue";
  static constexpr const char* STEP_NAME = "step_name";
  static constexpr const char* FIRST_START = "first_start";
  static constexpr const char* LEVEL = "level";
  static constexpr const char* TYPE = "type";
  static constexpr const char* PLACE = "place";
  static constexpr const char* ERROR_NAME = "error_name";
  static constexpr const char* SKIN_TYPE = "skin_type";
  static constexpr const char* SKIN_NAME = "skin_name";
  static constexpr const char* SKIN_RARITY = "skin_rarity";
  static constexpr const char* UNLOCK_TYPE = "unlock_type";
  static constexpr const char* ACTION = "action";
  static constexpr const char* AB_GROUP_NAME = "ab_group_name";
  // Same text as the event name AB_GROUP.
  static constexpr const char* AB_GROUP_PARAM = "ab_group";
};

}  // namespace Qel::Client::Integration::Runtime::Analytics
