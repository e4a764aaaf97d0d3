#include "framework/core/AnimationStats.h"

#include "framework/core/StringHelpers.h"

namespace
{
// Data paths use '\' or '/' and any case: one spelling per file.
std::string NormalisedPath(const std::string& path)
{
    std::string out = StringToLower(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}
// Includes name files below "properties/": an absolute path or a ".." part would reach outside
// the data (and an endless device file would never end its read).
bool StaysInData(const std::string& normalised)
{
    if (normalised.empty() || normalised[0] == '/' || normalised.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= normalised.size())
    {
        std::size_t end = normalised.find('/', start);
        if (end == std::string::npos)
            end = normalised.size();
        if (normalised.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace

AnimationStats::AnimationStats(bool countOnly, std::function<void()> progress)
    : mCountOnly(countOnly), mProgress(std::move(progress))
{
    const std::string firstFile = "animations.xml";
    mSeen.insert(NormalisedPath(firstFile));
    LoadProperties(firstFile, true);
    FinishRecord();
    // Files included by included files are read too, after those already listed; a file that
    // was listed before is not listed again, so an include cycle ends.
    for (std::size_t i = 0; i < mIncludes.size(); ++i)
    {
        std::string file = mIncludes[i];
        LoadProperties(file);
        FinishRecord(); // a file that ends inside a script keeps what it read
    }
}

void AnimationStats::FinishRecord()
{
    mStack.clear();
    if (!mRecord)
        return;
    AnimationTable::Store(std::move(*mRecord));
    mRecord.reset();
    if (mProgress)
        mProgress();
}

int AnimationStats::HandleElement(const std::wstring& name)
{
    if (name == L"include")
    {
        std::string file = WStringToString(GetAttribute(L"file"));
        std::string normalised = NormalisedPath(file);
        if (StaysInData(normalised) && mSeen.insert(normalised).second)
            mIncludes.push_back(file);
        return 0;
    }
    if (mCountOnly)
    {
        if (name == L"animation")
            ++mCount;
        return 0;
    }
    if (name == L"animations")
        return 0;
    if (name == L"animation")
    {
        FinishRecord(); // an "animation" inside another ends the outer one here
        ++mCount;
        mRecord = std::make_unique<AnimationRecord>();
        mRecord->name = GetAttribute(L"name");
        mStack.push_back(&mRecord->commands);
        return 0;
    }
    // A command outside any script has no list to go into: it is ignored, with its children.
    if (mStack.empty())
        return 0;
    std::vector<ConditionalElement>* list = mStack.back();
    list->push_back(MakeConditionalElement(name, mElement.mAttributes));
    mStack.push_back(&list->back().children);
    return 0;
}

int AnimationStats::HandleEndElement(const std::wstring& name)
{
    if (mCountOnly || name == L"animations" || name == L"include")
        return 0;
    if (mStack.empty())
        return 0;
    mStack.pop_back();
    if (mStack.empty())
        FinishRecord();
    return 0;
}
