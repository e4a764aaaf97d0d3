#pragma once
// Shows an integer that lives elsewhere (a score, a sum of money) as formatted text; the shown
// number runs toward the watched one by a bounded step each tick so that changes count visibly.
#include "ui/widgets/DynamicWidget.h"

#include <string>

class NumericalTextWidget : public DynamicWidget
{
  public:
    // `watched` must outlive the widget. A format other than one integer conversion shows "%d".
    NumericalTextWidget(int x, int y, int justification, const std::wstring& fontName,
                        const std::wstring& format, const int32_t* watched, int maxStep);

    void Update() override;
    void Draw(Graphics* g) override;

    std::wstring format;
    std::wstring fontName;
    int32_t justification;
    const int32_t* watched;
    int32_t shown;
    int32_t maxStep;
    std::wstring text;
    bool changed = false;

  private:
    void Reformat();
};
