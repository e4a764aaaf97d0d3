#pragma once
// The values of the descriptor language: a single text (as written, quotes included) or a list of
// values. Lists own their elements.
#include <memory>
#include <string>
#include <vector>

class DataElement
{
  public:
    explicit DataElement(bool isList) : mIsList(isList) {}
    virtual ~DataElement() = default;
    DataElement(const DataElement&) = delete;
    DataElement& operator=(const DataElement&) = delete;

    // A deep copy.
    virtual std::unique_ptr<DataElement> Duplicate() const = 0;

    const bool mIsList;
};

class SingleDataElement : public DataElement
{
  public:
    SingleDataElement() : DataElement(false) {}
    explicit SingleDataElement(std::wstring text) : DataElement(false), mString(std::move(text)) {}
    std::unique_ptr<DataElement> Duplicate() const override;

    std::wstring mString;
};

class ListDataElement : public DataElement
{
  public:
    ListDataElement() : DataElement(true) {}
    std::unique_ptr<DataElement> Duplicate() const override;
    // Deep copies of every element of `other` replace this list's elements.
    void CopyFrom(const ListDataElement& other);

    std::vector<std::unique_ptr<DataElement>> mElementVector;
};
