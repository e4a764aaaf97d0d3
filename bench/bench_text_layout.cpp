// The frame cost of a text-heavy screen: a row of buttons whose labels are long texts (a 200 KB
// description, say), drawn into a 1024 x 768 frame. "EveryFrame" wraps and measures each label
// on every draw, as the buttons once did; "LaidOutOnce" is the button's draw as it is now, which
// lays a label out when it changes and writes only the lines that reach into the frame.
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/widgets/ButtonWidget.h"
#include "ui/widgets/FallbackFont.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kButtons = 4;

// About `characters` of words in lines of forty, as a long localized text.
std::wstring LongText(std::size_t characters)
{
    static const wchar_t* const words[] = {L"sunny", L"harbor", L"guests", L"lemonade", L"vessa", L"waves"};
    std::wstring text;
    for (std::size_t i = 0; text.size() < characters; ++i)
        text += std::wstring(words[i % 6]) + (i % 40 == 39 ? L"\n" : L" ");
    return text;
}

// The text-heavy screen: buttons side by side, each 240 x 700, labelled with the long text, and
// the frame they are drawn into.
struct LabelScreen
{
    explicit LabelScreen(std::size_t characters) : label(LongText(characters))
    {
        frame.SetSize(1024, 768);
        for (int i = 0; i < kButtons; ++i)
        {
            auto button = std::make_unique<ButtonWidget>(nullptr);
            button->Resize(static_cast<float>(10 + i * 250), 30, 240, 700);
            button->label = label;
            button->SetFont(GetFallbackFont());
            buttons.push_back(std::move(button));
        }
    }
    // Runs `draw` on every button with a context translated to it, once a benchmark iteration.
    template <typename Draw> void Time(benchmark::State& state, Draw draw)
    {
        for (auto _ : state)
            for (const auto& button : buttons)
            {
                Graphics g(&frame);
                g.Translate(static_cast<int>(button->x), static_cast<int>(button->y));
                draw(g, *button);
            }
        state.SetBytesProcessed(state.iterations() * kButtons * static_cast<int64_t>(label.size()));
    }

    std::wstring label;
    std::vector<std::unique_ptr<ButtonWidget>> buttons;
    Image frame;
};

void BM_LongLabelsWrappedEveryFrame(benchmark::State& state)
{
    LabelScreen screen(static_cast<std::size_t>(state.range(0)));
    screen.Time(state,
                [&](Graphics& g, ButtonWidget& button)
                {
                    g.SetFont(button.currentFont);
                    const int wrapWidth = button.LabelWrapWidth();
                    const FPoint origin =
                        button.LabelOrigin(Graphics::GetWordWrappedHeight(&g, wrapWidth, screen.label));
                    benchmark::DoNotOptimize(g.DrawWordWrapped(screen.label, static_cast<int>(origin.x),
                                                               static_cast<int>(origin.y), wrapWidth,
                                                               button.labelAlign));
                });
}
BENCHMARK(BM_LongLabelsWrappedEveryFrame)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_LongLabelsLaidOutOnce(benchmark::State& state)
{
    LabelScreen screen(static_cast<std::size_t>(state.range(0)));
    screen.Time(state, [](Graphics& g, ButtonWidget& button) { button.Draw(&g); });
}
BENCHMARK(BM_LongLabelsLaidOutOnce)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
