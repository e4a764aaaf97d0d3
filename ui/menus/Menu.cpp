/*
 * Implements the base menu. The constructor sizes the menu to the window, to its background, or
 * centres it on the window. Focus and mouse clicks decide which menu is current and whether it is
 * paused. Registration, removal and showing all go through the installed MenuHost, and a menu
 * falls back to plain widget removal when no host is installed. The pause state drives input:
 * UpdateInputMask masks the mouse while the menu is paused and later restores only the bit it
 * masked itself.
 */
#include "ui/menus/Menu.h"

#include "graphics/D3DInterface.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/widgets/ButtonWidget.h"
#include "ui/widgets/WidgetHost.h"
#include "ui/widgets/WidgetManager.h"

namespace
{
// The one host shared by every menu; it is null until SetMenuHost installs one, and each use below
// checks for that.
MenuHost* installedMenuHost = nullptr;
} // namespace

MenuHost* GetMenuHost()
{
    return installedMenuHost;
}

void SetMenuHost(MenuHost* host)
{
    installedMenuHost = host;
}

Menu::Menu(Image* background, bool raise, bool centre) : AnimationWidget(std::wstring(), 0, 0, false)
{
    pauseMenu = this;
    WidgetHost* host = GetWidgetHost();
    // Without a widget host the window counts as 0 by 0, so a menu without a background ends up
    // with zero size.
    const int windowWidth = host ? host->GetWidth() : 0, windowHeight = host ? host->GetHeight() : 0;
    if (background != nullptr)
        SetImage(background);
    if (raise)
    {
        zOrder = 2;
        overlayPriority = 2;
    }
    // Without a background the menu covers the whole window; with one it takes the picture's size,
    // placed at the origin or, when centred, in the middle of the window.
    if (background == nullptr)
        Resize(0, 0, windowWidth, windowHeight);
    else if (centre)
        SetCentredBackground(background);
    else
        Resize(0, 0, background->mWidth, background->mHeight);
    if (host)
        host->SetCursor(CURSOR_POINTER);
}

void Menu::SetCentredBackground(Image* background)
{
    SetImage(background);
    if (background == nullptr)
        return;
    WidgetHost* host = GetWidgetHost();
    const int windowWidth = host ? host->GetWidth() : 0, windowHeight = host ? host->GetHeight() : 0;
    // Integer halves: a 1024 by 768 window and a 300 by 201 picture put the menu at (512 - 150,
    // 384 - 100) = (362, 284).
    Resize(static_cast<float>(windowWidth / 2 - background->mWidth / 2),
           static_cast<float>(windowHeight / 2 - background->mHeight / 2), background->mWidth,
           background->mHeight);
}

Menu::~Menu() = default;

bool Menu::IsPaused()
{
    WidgetHost* host = GetWidgetHost();
    // Any pause held by the host, or a forced pause, pauses the menu outright; otherwise the menu
    // counts as paused only if it pauses when inactive, sits in a manager and is not current,
    // unless the host suspends inactive pausing.
    if ((host && host->GetPauseCount() >= 1) || forcedPause)
        return true;
    MenuHost* menus = GetMenuHost();
    return pauseWhenInactive && manager != nullptr && !current &&
           !(menus && menus->IsInactivePauseSuspended());
}

void Menu::GotFocus()
{
    AnimationWidget::GotFocus();
    if (MenuHost* menus = GetMenuHost())
        menus->SetCurrentMenu(this);
    MarkDirty();
}

void Menu::KeyChar(int ch)
{
    // Only the last kTypedLength (8) characters are kept; once the buffer is full the host hears
    // it at every key, so a code matches as a sliding window over the last eight keys.
    typed.push_back(static_cast<wchar_t>(ch));
    if (typed.size() > kTypedLength)
        typed.erase(0, typed.size() - kTypedLength);
    if (typed.size() == kTypedLength)
        if (MenuHost* menus = GetMenuHost())
            menus->HandleTypedCode(typed);
}

void Menu::MouseDownClickCount(int mx, int my, int clickCount)
{
    AnimationWidget::MouseDownClickCount(mx, my, clickCount);
    // A click on a paused menu takes focus back and clears a forced pause; the mask is then
    // recomputed, so the mouse stays masked while the host still holds a pause.
    if (IsPaused())
    {
        if (manager != nullptr)
            manager->SetFocus(this);
        forcedPause = false;
        UpdateInputMask();
    }
}

void Menu::AddedToManager(WidgetManager* m)
{
    // The menu is registered as open before the base handling, and takes focus only if no removal
    // was asked for meanwhile.
    if (MenuHost* menus = GetMenuHost())
        menus->AddOpenMenu(this);
    AnimationWidget::AddedToManager(m);
    if (!removalPending && manager != nullptr)
        manager->SetFocus(this);
}

void Menu::RemovedFromManager(WidgetManager* m)
{
    AnimationWidget::RemovedFromManager(m);
    if (MenuHost* menus = GetMenuHost())
        menus->RemoveOpenMenu(this);
}

void Menu::RemoveSelf()
{
    // The flag is set first so that a later AddedToManager does not focus a menu on its way out;
    // with a host the menu leaves as a dialog, otherwise straight through the widget.
    removalPending = 1;
    if (MenuHost* menus = GetMenuHost())
        menus->RemoveDialog(this);
    else
        AnimationWidget::RemoveSelf();
}

Widget* Menu::GetShowWidget()
{
    MenuHost* menus = GetMenuHost();
    return menus ? menus->GetShowWidget(this) : nullptr;
}

void Menu::SetCurrent(bool on)
{
    // Being current changes IsPaused, so the mask has to follow.
    current = on;
    UpdateInputMask();
}

bool Menu::SetPauseWhenInactive(bool pause)
{
    // Returns the previous setting so a caller can restore it; the mask is recomputed only when
    // the setting changes.
    const bool previous = pauseWhenInactive;
    if (pause != previous)
    {
        pauseWhenInactive = pause;
        UpdateInputMask();
    }
    return previous;
}

void Menu::UpdateInputMask()
{
    // savedMaskBit records that this method set the mouse bit; a bit someone else already set, as
    // a dialog fading in does, is left alone, and on unpause the mask clears nothing but its own
    // bit.
    if (IsPaused())
    {
        if (savedMaskBit == 0 && (removeFlags & WIDGETFLAGS_MOUSE) == 0)
        {
            savedMaskBit = WIDGETFLAGS_MOUSE;
            removeFlags |= WIDGETFLAGS_MOUSE;
        }
    }
    else
    {
        removeFlags &= ~savedMaskBit;
        savedMaskBit = 0;
    }
}

void Menu::Snapshot(bool renderSelf)
{
    // The old picture goes first, so snapshot stays null when no new picture can be made.
    snapshot.reset();
    if (!renderSelf)
    {
        // A copy of the screen as the device last drew it; without a device there is no picture.
        if (D3DInterface* device = GetD3DInterface())
            snapshot.reset(device->CaptureScreenImage());
        return;
    }
    // The picture comes through the manager when the menu is in one; otherwise the menu is drawn
    // by hand into a fresh image of its own size with default flags.
    if (manager != nullptr)
    {
        snapshot.reset(manager->RenderWidgetToImage(this));
        return;
    }
    snapshot = std::make_unique<Image>(true);
    snapshot->SetSize(width, height);
    Graphics g(snapshot.get());
    FlagsMod flags;
    flags.flags = WIDGETFLAGS_DEFAULT;
    flags.belowModalFlags = WIDGETFLAGS_DEFAULT;
    // The menu draws at the context's origin: the image holds it from its top-left corner.
    DrawAll(&flags, &g);
}

ButtonWidget* Menu::AddButton(int x, int y, const std::wstring& prefix, const std::wstring& label,
                              bool localise)
{
    ButtonWidget* button = ButtonWidget::ButtonWidgetWithImages(x, y, prefix, label, localise);
    AddWidget(button);
    return button;
}

void ShowMenu(Menu* menu)
{
    MenuHost* menus = GetMenuHost();
    if (menus == nullptr || menu == nullptr)
        return;
    // A wrapped menu appears through the widget the host wraps it in; where the host has none, the
    // menu is shown as it is rather than dropped.
    Widget* shown = menu->wrap ? menu->GetShowWidget() : nullptr;
    menus->AddDialog(shown != nullptr ? shown : menu);
}
