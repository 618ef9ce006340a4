/*
 * Reaches screen readers in two ways: a description attached to the window through a COM
 * annotation service, and texts raised as UI Automation notifications. The description is set in
 * the constructor and cleared in the destructor, so the object must go before COM is shut down.
 * The notification functions are looked up at the first announcement and kept from then on. Where
 * Windows lacks either service, the description is left out or the announcement returns false.
 */
#include "assistivetools.h"

#include <uiautomationcore.h>

namespace {

// UI Automation's functions, from Windows' own library where it has them:
// older Windows lack the notifications, and the build has no import library.
struct UiaFunctions {
    using HostProviderFromHwnd = HRESULT(WINAPI *)(HWND, IRawElementProviderSimple **);
    // UiaRaiseNotificationEvent(provider, kind, processing, display text, activity id)
    using RaiseNotificationEvent = HRESULT(WINAPI *)(IRawElementProviderSimple *, int, int, BSTR, BSTR);
    HostProviderFromHwnd hostProviderFromHwnd = nullptr;
    RaiseNotificationEvent raiseNotificationEvent = nullptr;
};

const UiaFunctions &uiaFunctions()
{
    // A local static is filled once, even if threads race to it. The library is not freed, which
    // keeps the stored pointers valid.
    static const UiaFunctions functions = [] {
        UiaFunctions found;
        // Looks in the system folder only. If the library does not load, both pointers stay null.
        const HMODULE library = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (library == nullptr)
            return found;
        // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): Windows gives functions untyped
        found.hostProviderFromHwnd = reinterpret_cast<UiaFunctions::HostProviderFromHwnd>(
            reinterpret_cast<void *>(GetProcAddress(library, "UiaHostProviderFromHwnd")));
        found.raiseNotificationEvent = reinterpret_cast<UiaFunctions::RaiseNotificationEvent>(
            reinterpret_cast<void *>(GetProcAddress(library, "UiaRaiseNotificationEvent")));
        // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
        return found;
    }();
    return functions;
}

// NotificationKind_ActionCompleted, NotificationProcessing_ImportantMostRecent:
// the turn's end, and only the latest one if turns come faster than speech.
constexpr int actionCompleted = 2;
constexpr int importantMostRecent = 1;

} // namespace

FormDescription::FormDescription(HWND window, const std::wstring &description) : m_window(window)
{
    // COM must already be initialised by the caller. On failure m_services stays null, which tells
    // the destructor that there is nothing to undo.
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
            reinterpret_cast<void **>(&m_services))))
        return;
    if (FAILED(m_services->SetHwndPropStr(
            window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_DESCRIPTION, description.c_str()))) {
        // Released and set to null here, so that the destructor does not release it a second time.
        m_services->Release();
        m_services = nullptr;
    }
}

FormDescription::~FormDescription()
{
    if (m_services == nullptr)
        return;
    MSAAPROPID description = PROPID_ACC_DESCRIPTION;
    // The window, object and child must be the ones the description was set on, or it would stay
    // behind.
    m_services->ClearHwndProps(m_window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &description, 1);
    m_services->Release();
}

bool announce(HWND control, const std::wstring &text)
{
    const UiaFunctions &uia = uiaFunctions();
    // Both are checked because a Windows version can have the first function without the second.
    if (uia.hostProviderFromHwnd == nullptr || uia.raiseNotificationEvent == nullptr)
        return false;
    IRawElementProviderSimple *provider = nullptr;
    if (FAILED(uia.hostProviderFromHwnd(control, &provider)) || provider == nullptr)
        return false;
    BSTR display = SysAllocString(text.c_str());
    BSTR activity = SysAllocString(L"Tavrolo.reveal");
    const bool raised
        = SUCCEEDED(uia.raiseNotificationEvent(provider, actionCompleted, importantMostRecent, display, activity));
    // The strings and the provider's reference belong to this function, so they are given back
    // whether or not the notification was raised.
    SysFreeString(display);
    SysFreeString(activity);
    provider->Release();
    return raised;
}
