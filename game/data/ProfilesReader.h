#pragma once
// Turns the elements of a profiles file into profile slots. Elements out of place (a state before
// any profile, a level before any resort, a ninth profile, ...) are ignored and counted, so that
// the caller can keep the original file aside; nothing ever lands in the wrong slot.
#include "game/data/AttributeValues.h"
#include "game/data/Profile.h"

#include <string>
#include <vector>

class ProfilesReader
{
  public:
    // `slots` must hold the default profiles to fill; its size is the slot count.
    explicit ProfilesReader(std::vector<Profile>& slots);

    // One element start; returns false when reading must stop (a file of another version).
    bool StartElement(const std::wstring& name, const AttributeMap& attributes);
    void EndElement(const std::wstring& name);
    // After the last element: restores what the game relies on (the farthest resort's level
    // records, a known farthest resort, a level within the resort).
    void Finish();

    int SelectedIndex() const { return mSelected; }
    // The root element has a "version" other than the 1 this game writes.
    bool VersionMismatch() const { return mVersion != 1 && mSawRoot; }
    bool SawRoot() const { return mSawRoot; }
    // Elements ignored or values mended while reading.
    int Anomalies() const { return mAnomalies; }

  private:
    Profile* CurrentSlot();
    void ReadState(Profile& profile, const AttributeMap& attributes);

    std::vector<Profile>& mSlots;
    int mSelected = -1;
    int mVersion = 0;
    bool mSawRoot = false;
    int mReaderIndex = -1;
    bool mInProfile = false;
    bool mInState = false;
    bool mStateSeen = false;
    ResortProgress* mResort = nullptr;
    int mAnomalies = 0;
};
