#pragma once
// Reads "animations.xml" and every file it includes, and turns each "animation" element into a
// named script of the animation table: one command per nested element, to any depth.
#include "framework/core/AnimationList.h"
#include "framework/core/Parser.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class AnimationStats : public Parser
{
  public:
    // Reads "animations.xml" (which must exist and hold its root element, else its error is
    // reported) and its includes. In count-only mode nothing is entered: only the "animation"
    // elements are counted. `progress` is called once for each script entered.
    explicit AnimationStats(bool countOnly, std::function<void()> progress = {});

    // The number of "animation" elements read.
    int GetCount() const { return mCount; }
    const std::vector<std::string>& GetIncludes() const { return mIncludes; }

  protected:
    int HandleElement(const std::wstring& name) override;
    int HandleEndElement(const std::wstring& name) override;

  private:
    void FinishRecord();

    int mCount = 0;
    bool mCountOnly = false;
    std::function<void()> mProgress;
    // The command lists that receive the next command; the top is the back.
    std::vector<std::vector<ConditionalElement>*> mStack;
    // The script being read; entered into the table when its element ends.
    std::unique_ptr<AnimationRecord> mRecord;
    std::vector<std::string> mIncludes; // in the order found, each file once
    std::set<std::string> mSeen;        // the files listed so far, by normalised name
};
