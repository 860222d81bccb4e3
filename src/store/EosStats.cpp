// Achievements and statistics of the Epic wrapper: queried once the product
// user is known, kept in memory, and queried again after every unlock or
// ingest that succeeded.
#include "base/Log.h"
#include "base/Utf8.h"
#include "store/EosSDK.h"

namespace {
std::string Copy(const char* text) { return text ? text : ""; }
}  // namespace

void TEosSDK::OnLoggedIn(EOS_ProductUserId user) {
    fProductUser = user;
    fAchievements = fGetAchievementsInterface ? fGetAchievementsInterface(fPlatform) : nullptr;
    fStats = fGetStatsInterface ? fGetStatsInterface(fPlatform) : nullptr;
    if (fQueryDefinitions) {
        EOS_Achievements_QueryDefinitionsOptions options{};
        options.ApiVersion = 3;
        options.LocalUserId = user;
        fQueryDefinitions(fAchievements, &options, this, &TEosSDK::OnQueryDefinitions);
    }
    if (fQueryPlayerAchievements) {
        EOS_Achievements_QueryPlayerAchievementsOptions options{};
        options.ApiVersion = 2;
        options.TargetUserId = user;
        options.LocalUserId = user;
        fQueryPlayerAchievements(fAchievements, &options, this, &TEosSDK::OnQueryPlayerAchievements);
    }
    if (fQueryStats) {
        EOS_Stats_QueryStatsOptions options{};
        options.ApiVersion = 3;
        options.LocalUserId = user;
        options.StartTime = -1;
        options.EndTime = -1;
        options.TargetUserId = user;
        fQueryStats(fStats, &options, this, &TEosSDK::OnQueryStats);
    }
}

void TEosSDK::OnQueryDefinitions(const EOS_Achievements_OnQueryDefinitionsCompleteCallbackInfo* info) {
    Answered(info, L"[EOS SDK] Achievements - Get Definitions Error: %s",
             [](TEosSDK& self, const auto&) { self.StoreDefinitions(); });
}

void TEosSDK::StoreDefinitions() {
    EOS_Achievements_GetAchievementDefinitionCountOptions countOptions{1};
    const uint32_t count = fGetDefinitionCount ? fGetDefinitionCount(fAchievements, &countOptions) : 0;
    fDefinitions.clear();
    for (uint32_t i = 0; i < count; ++i) {
        EOS_Achievements_CopyAchievementDefinitionV2ByIndexOptions options{};
        options.ApiVersion = 2;
        options.AchievementIndex = i;
        EOS_Achievements_DefinitionV2* definition = nullptr;
        if (!fCopyDefinition || fCopyDefinition(fAchievements, &options, &definition) != EOS_Success || !definition) {
            if (LogLevel >= 0) LogWString(0, L"CopyAchievementDefinitions Failure!");
            return;
        }
        auto data = std::make_shared<FAchievementsDefinitionData>();
        data->achievementId = Copy(definition->AchievementId);
        data->unlockedDisplayName = Copy(definition->UnlockedDisplayName);
        data->unlockedDescription = Copy(definition->UnlockedDescription);
        data->lockedDisplayName = Copy(definition->LockedDisplayName);
        data->lockedDescription = Copy(definition->LockedDescription);
        data->flavorText = Copy(definition->FlavorText);
        data->unlockedIconURL = Copy(definition->UnlockedIconURL);
        data->lockedIconURL = Copy(definition->LockedIconURL);
        data->hidden = definition->bIsHidden;
        for (uint32_t t = 0; t < definition->StatThresholdsCount && definition->StatThresholds; ++t)
            data->statThresholds.emplace_back(Copy(definition->StatThresholds[t].Name),
                                              definition->StatThresholds[t].Threshold);
        fDefinitions.push_back(std::move(data));
        if (fDefinitionRelease) fDefinitionRelease(definition);
    }
}

void TEosSDK::OnQueryPlayerAchievements(const EOS_Achievements_OnQueryPlayerAchievementsCompleteCallbackInfo* info) {
    Answered(info, L"[EOS SDK] Achievements - Get Player Achievements Error: %s",
             [](TEosSDK& self, const auto& answer) { self.StorePlayerAchievements(answer.TargetUserId); });
}

namespace {
void FillPlayerAchievement(const EOS_Achievements_PlayerAchievement& source, FPlayerAchievementData& target) {
    target.achievementId = Copy(source.AchievementId);
    target.unlockTime = source.UnlockTime;
    if (source.StatInfoCount > 0 && source.StatInfo) {
        int32_t reached = 0;
        for (int32_t i = 0; i < source.StatInfoCount; ++i) {
            const EOS_Achievements_PlayerStatInfo& stat = source.StatInfo[i];
            target.statInfo.emplace(Copy(stat.Name),
                                    FPlayerAchievementData::StatInfo{stat.CurrentValue, stat.ThresholdValue});
            if (stat.CurrentValue >= stat.ThresholdValue) ++reached;
        }
        target.progress = static_cast<double>(reached) / source.StatInfoCount;
    } else {
        target.progress = source.Progress;
    }
}
}  // namespace

void TEosSDK::StorePlayerAchievements(EOS_ProductUserId user) {
    EOS_Achievements_GetPlayerAchievementCountOptions countOptions{};
    countOptions.ApiVersion = 1;
    countOptions.UserId = user;
    const uint32_t count = fGetPlayerAchievementCount ? fGetPlayerAchievementCount(fAchievements, &countOptions) : 0;
    fPlayerAchievements.erase(user);
    fUnlockedAchievements.erase(user);
    std::vector<std::shared_ptr<FPlayerAchievementData>> all, unlocked;
    for (uint32_t i = 0; i < count; ++i) {
        EOS_Achievements_CopyPlayerAchievementByIndexOptions options{};
        options.ApiVersion = 2;
        options.TargetUserId = user;
        options.AchievementIndex = i;
        options.LocalUserId = user;
        EOS_Achievements_PlayerAchievement* achievement = nullptr;
        if (!fCopyPlayerAchievement || fCopyPlayerAchievement(fAchievements, &options, &achievement) != EOS_Success ||
            !achievement) {
            if (LogLevel >= 0) LogWString(0, L"CopyPlayerAchievement Failure!");
            break;
        }
        auto data = std::make_shared<FPlayerAchievementData>();
        FillPlayerAchievement(*achievement, *data);
        all.push_back(data);
        if (data->unlockTime != -1) unlocked.push_back(data);
        if (fPlayerAchievementRelease) fPlayerAchievementRelease(achievement);
    }
    fPlayerAchievements[user] = std::move(all);
    fUnlockedAchievements[user] = std::move(unlocked);
}

void TEosSDK::OnQueryStats(const EOS_Stats_OnQueryStatsCompleteCallbackInfo* info) {
    Answered(info, L"[EOS SDK] Achievements - Query Stats Error: %s",
             [](TEosSDK& self, const auto& answer) { self.StoreUserStats(answer.TargetUserId); });
}

void TEosSDK::StoreUserStats(EOS_ProductUserId user) {
    EOS_Stats_GetStatCountOptions countOptions{};
    countOptions.ApiVersion = 1;
    countOptions.TargetUserId = user;
    const uint32_t count = fGetStatsCount ? fGetStatsCount(fStats, &countOptions) : 0;
    fUserStats.erase(user);
    std::vector<std::shared_ptr<FStatData>> stats;
    for (uint32_t i = 0; i < count; ++i) {
        EOS_Stats_CopyStatByIndexOptions options{};
        options.ApiVersion = 1;
        options.TargetUserId = user;
        options.StatIndex = i;
        EOS_Stats_Stat* stat = nullptr;
        if (!fCopyStat || fCopyStat(fStats, &options, &stat) != EOS_Success || !stat) {
            if (LogLevel >= 0) LogWString(0, L"Copy Stat failure");
            break;
        }
        stats.push_back(
            std::make_shared<FStatData>(FStatData{Copy(stat->Name), stat->StartTime, stat->EndTime, stat->Value}));
        if (fStatRelease) fStatRelease(stat);
    }
    fUserStats[user] = std::move(stats);
}

bool TEosSDK::GetAchievement(const std::wstring& name) const {
    if (!fStats) return false;
    const std::string wanted = ToUTF8(name);
    for (const auto& [user, list] : fUnlockedAchievements)
        for (const auto& record : list)
            if (record->achievementId == wanted) return true;
    return false;
}

int32_t TEosSDK::GetStat(const std::wstring& name) const {
    if (!fStats) return -1;
    const std::string wanted = ToUTF8(name);
    for (const auto& [user, list] : fUserStats)
        for (const auto& record : list)
            if (record->name == wanted) return record->value;
    return -1;
}

bool TEosSDK::UnlockAchievement(const std::wstring& name) {
    if (!fStats || !fUnlockAchievements) return false;
    const std::string id = ToUTF8(name);
    const char* ids[] = {id.c_str()};
    EOS_Achievements_UnlockAchievementsOptions options{};
    options.ApiVersion = 1;
    options.UserId = fProductUser;
    options.AchievementIds = ids;
    options.AchievementsCount = 1;
    fUnlockAchievements(fAchievements, &options, this, &TEosSDK::OnUnlockAchievements);
    return false;
}

bool TEosSDK::IngestStat(const std::wstring& name, int32_t amount) {
    if (!fStats || !fIngestStat) return false;
    const std::string statName = ToUTF8(name);
    EOS_Stats_IngestData data{};
    data.ApiVersion = 1;
    data.StatName = statName.c_str();
    data.IngestAmount = amount;
    EOS_Stats_IngestStatOptions options{};
    options.ApiVersion = 3;
    options.LocalUserId = fProductUser;
    options.Stats = &data;
    options.StatsCount = 1;
    options.TargetUserId = fProductUser;
    fIngestStat(fStats, &options, this, &TEosSDK::OnIngestStat);
    return false;
}

// After a change the stored copies are queried again.
void TEosSDK::OnUnlockAchievements(const EOS_Achievements_OnUnlockAchievementsCompleteCallbackInfo* info) {
    Answered(info, L"[EOS SDK] Achievements - Unlock Achievements Error: %s",
             [](TEosSDK& self, const auto&) { self.OnLoggedIn(self.fProductUser); });
}

void TEosSDK::OnIngestStat(const EOS_Stats_IngestStatCompleteCallbackInfo* info) {
    Answered(info, L"[EOS SDK] Achievements - Ingest Stats Error: %s",
             [](TEosSDK& self, const auto&) { self.OnLoggedIn(self.fProductUser); });
}
