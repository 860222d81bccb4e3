/*
 * Follows mixers and effects from their stored text to the sends of a player. Text or a game
 * object becomes an AudioMixer, ApplyAutomation then works out effective values from the parent
 * down to its children, and a pass of UpdateBusGraph binds the sends of the mixer that a player
 * was given. Effect slots and the mixers built for objects outlive a single test, so the tests
 * that use them reset the audio objects first.
 */
#include "audio/soundengine/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/output/AudioOutput.h"
#include "audio/soundengine/AudioBus.h"
#include "audio/soundengine/AudioBusPlayer.h"
#include "audio/soundengine/MixBus.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"

using namespace soundengine;

namespace {

// Takes one bare object in the stored single-quote form, whereas WriteJson puts its object inside
// an array. The caller owns the result.
std::unique_ptr<AudioMixer> ReadMixer(const std::string& stored, const TObjectList& linked = TObjectList(),
                                      TQuillmoran* dataSet = nullptr) {
    rapidjson::Document document;
    const std::string text = StoredTextToJson(stored);
    document.Parse(text.c_str());
    return std::unique_ptr<AudioMixer>(CreateAudioMixerOrEffect(document, linked, dataSet));
}

TEST(AudioMixer, DocumentKeysFollowTheirPresenceRules) {
    // Without 'lpf' the 'hpf' and 'pan' keys are passed over and both stay 0; the next document
    // has 'lpf' and gets both.
    auto noLpf = ReadMixer("{'type':'mixer','volume':-3,'hpf':20,'pitch':2,'pan':0.5}");
    EXPECT_FLOAT_EQ(noLpf->volume, -3.0f);
    EXPECT_EQ(noLpf->hpf, 0.0f);
    EXPECT_EQ(noLpf->pan, 0.0f);
    // An 'sx' of -1 names no linked object, so the send is kept with an empty target. Its missing
    // 'scale' reads as 1.
    auto full = ReadMixer("{'type':'mixer','volume':-3,'lpf':5,'hpf':20,'pan':0.5,'send':[{'sx':-1,'send':0.5}]}");
    EXPECT_FLOAT_EQ(full->hpf, 20.0f);
    EXPECT_FLOAT_EQ(full->pan, 0.5f);
    ASSERT_EQ(full->sends.size(), 1u);
    EXPECT_TRUE(full->sends[0]->target.IsEmpty());
    EXPECT_FLOAT_EQ(full->sends[0]->level, 0.5f);
    EXPECT_FLOAT_EQ(full->sends[0]->scale, 1.0f);
    std::string text;
    std::vector<TLinkKey> linked;
    full->WriteJson(text, linked);
    // Writing fills in what the text left out, such as the pitch, the empty 'auto' list and the
    // scale, in a fixed order of keys.
    EXPECT_EQ(text,
              "[{\"type\":\"mixer\",\"volume\":-3.0,\"pan\":0.5,\"pitch\":0.0,\"lpf\":5.0,\"hpf\":20.0,\"auto\":[],"
              "\"send\":[{\"sx\":-1,\"send\":0.5,\"scale\":1.0}]}]");
    // Text without a 'type' gives a plain mixer, not an effect.
    auto untyped = ReadMixer("{'volume':1}");
    EXPECT_EQ(untyped->AsEffect(), nullptr);
}

TEST(AudioMixer, AutomationClampsAndTheTreeCombines) {
    auto parent = ReadMixer("{'type':'mixer','volume':0,'lpf':40,'pitch':3}");
    // The parent takes the child over in AddChild; the raw pointer is kept for the checks and
    // stays valid as long as the parent lives.
    auto* child = ReadMixer("{'type':'mixer','volume':0,'lpf':10,'pitch':2}").release();
    parent->AddChild(child);
    auto entry = std::make_unique<AutomationEntry>();
    entry->mapping = kMapPlain;
    // Parameter 0 is the volume given as a factor, so 0.5 becomes 20 * log10(0.5) = -6.0206 dB.
    entry->parameter = 0;
    entry->value = 0.5f;
    child->automation.push_back(std::move(entry));
    auto sendEntry = std::make_unique<AutomationEntry>();
    sendEntry->mapping = kMapPlain;
    sendEntry->parameter = 9;
    sendEntry->value = 0.2f;
    child->automation.push_back(std::move(sendEntry));
    child->sends.push_back(std::make_unique<MixerSend>());
    // Also a factor of 0.5, so the child's effective gain is 0.5 * 0.5 = 0.25. Pitches add up, 3 +
    // 2 = 5, but the low-pass values do not: the result is 40, not 50.
    parent->volume = -6.0206f;
    parent->ApplyAutomation();
    EXPECT_NEAR(child->volume, -6.0206f, 1e-3);
    EXPECT_NEAR(child->effectiveGain, 0.25f, 1e-4);
    EXPECT_EQ(child->effectiveLpf, 40.0f);
    EXPECT_EQ(child->effectivePitch, 5.0f);
    EXPECT_EQ(child->sends[0]->level, 1.0f) << "parameter 9 addresses a second send";
    // A factor of 3 is cut to 2, which is 6.0206 dB.
    child->automation[0]->value = 3.0f;
    parent->ApplyAutomation();
    EXPECT_NEAR(child->volume, 6.0206f, 1e-3);
}

TEST(AudioEffect, SettingsReadWriteAndApply) {
    ResetAudioObjectsForTest();
    auto mixer = ReadMixer("{'type':'effect','effect':4,'settings':{'38':0.25,'-2':1,'41':0.5}}");
    AudioEffect* effect = mixer->AsEffect();
    ASSERT_TRUE(effect);
    ASSERT_EQ(effect->settings.size(), 3u);
    // Settings stay in document order and may have negative indices, so the text written below
    // matches what was read.
    EXPECT_EQ(effect->settings[1].index, -2);
    std::string text;
    std::vector<TLinkKey> linked;
    effect->WriteJson(text, linked);
    EXPECT_EQ(text, "[{\"type\":\"effect\",\"effect\":4,\"settings\":{\"38\":0.25,\"-2\":1.0,\"41\":0.5}}]");
    // Effect numbers and EFX types are separate sets: 4 happens to give 4, but 1 gives 0x8000 and
    // 10 has no type and gives 0.
    EXPECT_EQ(EfxTypeOfEffect(4), 4);
    EXPECT_EQ(EfxTypeOfEffect(1), 0x8000);
    EXPECT_EQ(EfxTypeOfEffect(10), 0);
    effect->Apply();
    EXPECT_EQ(alGetError(), 0);
}

TEST(AudioEffect, SlotsAreSharedAndKeptWhileRecentlyUsed) {
    ResetAudioObjectsForTest();
    auto mixer = ReadMixer("{'type':'effect','effect':0}");
    AudioEffect* effect = mixer->AsEffect();
    // Slots are counted relative to this number, so the test does not depend on the pool being
    // empty.
    const int32_t before = EffectSlotCount();
    const int32_t slot = AcquireEffectSlot(effect);
    EXPECT_GT(slot, 0);
    EXPECT_EQ(effect->slot, slot);
    // A second acquire returns the slot already held and counts as another use, hence the two
    // releases below.
    EXPECT_EQ(AcquireEffectSlot(effect), slot);
    ReleaseEffectSlot(effect);
    ReleaseEffectSlot(effect);
    ExpireIdleEffectSlots();
    EXPECT_EQ(EffectSlotCount(), before + 1) << "a slot idle for less than 2 s stays";
    // Taking the effect up again within the 2 s finds its old slot instead of a new one.
    EXPECT_EQ(AcquireEffectSlot(effect), slot);
    ReleaseEffectSlot(effect);
}

TEST(AudioMixer, ObjectsBuildMixerTreesAndPlayersRouteThroughEffects) {
    ResetAudioObjectsForTest();
    TQuillmoranGame game;
    TQulObjRef top, child, reverb, bus;
    const TQulObjRef root = game.GetGameObject();
    game.CreateObject(top, eAudioBusses, root, NameId::GameAudioMixLinks, false);
    game.CreateObject(child, eAudioBusses, root, NameId::GameAudioMixLinks, false);
    game.CreateObject(reverb, eAudioBusses, root, NameId::GameAudioMixLinks, false);
    game.CreateObject(bus, eAudioBusses, root, NameId::GameAudioContainerLinks, false);
    top.SetInt(NameId::AudioBusType, kBusMixer);
    child.SetInt(NameId::AudioBusType, kBusMixer);
    reverb.SetInt(NameId::AudioBusType, kBusEffect);
    bus.SetInt(NameId::AudioBusType, kBusMix);
    // The two lists serve different ends: AudioBusLinks supplies candidates for child mixers,
    // while the 'sx' of a send indexes AudioBusLinkedObjects, where 0 is the reverb and 1 the bus.
    TObjectList links{child, reverb, bus};
    top.SetLinkList(NameId::AudioBusLinks, links, false);
    TObjectList linked{reverb, bus};
    top.SetLinkList(NameId::AudioBusLinkedObjects, linked, false);
    top.SetString(NameId::AudioBusSettings, L"[{'type':'mixer','volume':0,'send':[{'sx':0,'send':0.5,'scale':0.5},"
                                            L"{'sx':1,'send':1}]}]");

    // Building also writes default settings back into linked objects that had none, as the checks
    // on reverb and child show.
    std::unique_ptr<AudioMixer> mixer(CreateAudioMixerFromObject(top));
    ASSERT_TRUE(mixer);
    // The send's effect is built as the mixer is read, on this thread: the
    // audio thread that binds it later never reads the game data.
    EXPECT_EQ(reverb.GetString(NameId::AudioBusSettings), L"[{'type':'effect'}]");
    ASSERT_EQ(mixer->sends.size(), 2u);
    for (const auto& send : mixer->sends) {
        const bool toReverb = send->target.Get() == reverb.Get();
        EXPECT_EQ(send->effect, toReverb ? GetMixerForObject(reverb) : nullptr) << "a bus is not an effect";
    }
    ASSERT_EQ(mixer->children.size(), 1u) << "effects and buses are not child mixers";
    EXPECT_EQ(child.GetString(NameId::AudioBusSettings), L"[{'type':'mixer'}]");
    ASSERT_EQ(mixer->sends.size(), 2u);
    // Each call gives the same instance, so whoever sends to this object shares one effect and its
    // slot.
    EXPECT_EQ(GetMixerForObject(reverb), GetMixerForObject(reverb));
    ASSERT_TRUE(GetMixerForObject(reverb)->AsEffect());

    // The player binds the effect send and skips the send to a bus.
    AudioBusPlayer player(new MixBus);
    // The player is declared after the mixer and so is destroyed before it; it only borrows the
    // pointer.
    player.SetMixer(mixer.get());
    const int32_t before = EffectSlotCount();
    UpdateBusGraph(player);
    EXPECT_TRUE(player.bound);
    // There are two entries although only the reverb is bound, so the skipped send still has its
    // place.
    ASSERT_EQ(player.boundSends.size(), 2u);
    const int32_t slot = GetMixerForObject(reverb)->AsEffect()->slot;
    EXPECT_GT(slot, 0);
    EXPECT_GE(EffectSlotCount(), before);
    // Dropping the last send detaches it at the next pass.
    mixer->sends.pop_back();
    UpdateBusGraph(player);
    EXPECT_EQ(player.boundSends.size(), 1u);
    // Removing the mixer detaches the remaining send at once, without waiting for a pass.
    player.SetMixer(nullptr);
    EXPECT_TRUE(player.boundSends.empty());
}

}  // namespace
