// The control's events fed to the container's event sink as the control
// sends them: which are reported to the window, which are refused.

#include <exdispid.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "tests/ui/msw/control_event.h"
#include "ui/msw/browser_sites_msw.h"

namespace vorlindy {
namespace {

using testing::ControlEvent;
using testing::FakeBrowserObject;
using testing::RecordingHost;
using testing::SentEvent;

// The one URL every reporting case passes; each report is compared with it as a whole wide string,
// so its non-ASCII character must arrive unchanged.
constexpr wchar_t kUrl[] = L"http://127.0.0.1:8000/page?\u4e2d";
// Passed to NavigateError as its status code, the fourth argument, by reference to a VT_I4
// VARIANT.
constexpr long kNoDocumentObject = static_cast<long>(0x800C0010);

class BrowserEventsTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so control_ exists before host_ takes it as the page,
  // and host_ exists before the sink is given it; RecordingHost::IsPage then treats only control_
  // as the page and frame_ as a frame.
  BrowserEventsTest() : host_(control_), sink_(ComPtr<EventSink>::Adopt(new EventSink(host_))) {}

  // Calls the sink as the control does: a method call with positional arguments only and no
  // result, exception or argument-error slots; the sink's HRESULT is handed back for checking.
  HRESULT Deliver(DISPID event, ControlEvent& arguments) {
    return sink_->Invoke(event, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &arguments.Params(),
                         nullptr, nullptr, nullptr);
  }

  FakeBrowserObject control_;  // the WebBrowser control itself: its events are the page's
  FakeBrowserObject frame_;    // a frame inside the page
  RecordingHost host_;
  ComPtr<EventSink> sink_;
};

// One row: which event, how its arguments are built, what the host should record (nothing when
// sent is empty), and whether the Cancel the event carries should end up set.
struct EventCase {
  const char* name;
  DISPID event;
  // Adds the arguments; the first FakeBrowserObject is the control, the
  // second a frame in its page.
  std::function<void(ControlEvent&, IDispatch* control, IDispatch* frame)> arguments;
  std::optional<PageEvent> sent;  // reported to the window, with kUrl
  bool cancelled;
};

// BeforeNavigate2's seven arguments in declared order: the navigating object, the URL, the flags,
// the target frame, post data and headers (left empty), then Cancel.
void BeforeNavigate(ControlEvent& e, IDispatch* from) {
  e.Object(from).TextRef(kUrl).NumberRef(0).EmptyRef().EmptyRef().EmptyRef().Cancel();
}

// NavigateError's five: the object, the URL, an empty target frame, the status code, then Cancel.
void NavigateError(ControlEvent& e, IDispatch* from) {
  e.Object(from).TextRef(kUrl).EmptyRef().NumberRef(kNoDocumentObject).Cancel();
}

TEST_F(BrowserEventsTest, EachEventOfTheControlIsReportedOrAnsweredAsItsKindWants) {
  // Of the page's own events, navigation, arrival, completion and failure are reported; the same
  // events from a frame are dropped; pop-ups, window closing and file saves are refused through
  // Cancel.
  const EventCase cases[] = {
      {"navigation of the page starts", DISPID_BEFORENAVIGATE2,
       [](auto& e, auto* control, auto*) { BeforeNavigate(e, control); }, PageEvent::kNavigating,
       false},
      {"navigation of a frame starts", DISPID_BEFORENAVIGATE2,
       [](auto& e, auto*, auto* frame) { BeforeNavigate(e, frame); }, std::nullopt, false},
      {"the page arrived", DISPID_NAVIGATECOMPLETE2,
       [](auto& e, auto* control, auto*) { e.Object(control).TextRef(kUrl); },
       PageEvent::kNavigated, false},
      {"a frame arrived", DISPID_NAVIGATECOMPLETE2,
       [](auto& e, auto*, auto* frame) { e.Object(frame).TextRef(kUrl); }, std::nullopt, false},
      {"the page is complete", DISPID_DOCUMENTCOMPLETE,
       [](auto& e, auto* control, auto*) { e.Object(control).TextRef(kUrl); }, PageEvent::kLoaded,
       false},
      {"a frame is complete", DISPID_DOCUMENTCOMPLETE,
       [](auto& e, auto*, auto* frame) { e.Object(frame).TextRef(kUrl); }, std::nullopt, false},
      // The control's own error page is left to it: not cancelled.
      {"the page failed", DISPID_NAVIGATEERROR,
       [](auto& e, auto* control, auto*) { NavigateError(e, control); }, PageEvent::kFailed, false},
      {"a frame failed", DISPID_NAVIGATEERROR,
       [](auto& e, auto*, auto* frame) { NavigateError(e, frame); }, std::nullopt, false},
      {"a pop-up (NewWindow2)", DISPID_NEWWINDOW2,
       [](auto& e, auto*, auto*) { e.ObjectRef().Cancel(); }, std::nullopt, true},
      {"a pop-up (NewWindow3)", DISPID_NEWWINDOW3,
       [](auto& e, auto*, auto*) {
         e.ObjectRef().Cancel().Number(0x6).Text(L"http://a/").Text(L"http://a/pop");
       },
       std::nullopt, true},
      {"the page closes the window", DISPID_WINDOWCLOSING,
       [](auto& e, auto*, auto*) { e.Flag(false).Cancel(); }, std::nullopt, true},
      {"a child window closes the window", DISPID_WINDOWCLOSING,
       [](auto& e, auto*, auto*) { e.Flag(true).Cancel(); }, std::nullopt, true},
      {"a file to save", DISPID_FILEDOWNLOAD, [](auto& e, auto*, auto*) { e.Flag(false).Cancel(); },
       std::nullopt, true},
      {"a document to show", DISPID_FILEDOWNLOAD,
       [](auto& e, auto*, auto*) { e.Flag(true).Cancel(); }, std::nullopt, false},
      {"Cancel inside a VARIANT by reference", DISPID_NEWWINDOW2,
       [](auto& e, auto*, auto*) { e.ObjectRef().CancelInVariant(); }, std::nullopt, true},
      {"an event the host does not read", DISPID_STATUSTEXTCHANGE,
       [](auto& e, auto*, auto*) { e.Text(kUrl); }, std::nullopt, false},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each row, so every row is checked on its own.
    host_.sent.clear();
    // Fresh for each row; its destructor clears the VARIANTs and so releases the references that
    // Object took.
    ControlEvent arguments;
    c.arguments(arguments, &control_, &frame_);
    // Every delivery returns S_OK, whether the event was reported, refused or ignored.
    EXPECT_EQ(Deliver(c.event, arguments), S_OK);
    if (c.sent) {
      // Exactly one event carrying kUrl; a repeated or extra report fails.
      EXPECT_EQ(host_.sent, (std::vector<SentEvent>{{*c.sent, kUrl}}));
    } else {
      EXPECT_EQ(host_.sent, std::vector<SentEvent>{});
    }
    // Cancelled reads whichever Cancel form the row used: the plain VARIANT_BOOL, or the one
    // inside a VARIANT.
    EXPECT_EQ(arguments.Cancelled(), c.cancelled);
  }
  // Every ControlEvent has been destroyed by now and has given back its references, so a nonzero
  // count means the sink kept one of the control or the frame.
  EXPECT_EQ(control_.references, 0u);
  EXPECT_EQ(frame_.references, 0u);
}

// Argument lists that the control never sends: nothing is reported, nothing
// written where there is no place for it, nothing crashes.
TEST_F(BrowserEventsTest, MalformedArgumentsAreIgnored) {
  // No row expects Cancel to be set: where Cancel is missing, or stands where the event's layout
  // does not put it, it must stay untouched.
  const EventCase cases[] = {
      {"BeforeNavigate2 with two arguments", DISPID_BEFORENAVIGATE2,
       [](auto& e, auto* control, auto*) { e.Object(control).TextRef(kUrl); }, std::nullopt, false},
      {"NavigateError without Cancel", DISPID_NAVIGATEERROR,
       [](auto& e, auto* control, auto*) {
         e.Object(control).TextRef(kUrl).EmptyRef().NumberRef(0);
       },
       std::nullopt, false},
      {"DocumentComplete without arguments", DISPID_DOCUMENTCOMPLETE, [](auto&, auto*, auto*) {},
       std::nullopt, false},
      {"the frame as a string", DISPID_NAVIGATECOMPLETE2,
       [](auto& e, auto*, auto*) { e.Text(L"frame").TextRef(kUrl); }, std::nullopt, false},
      {"no frame", DISPID_DOCUMENTCOMPLETE,
       [](auto& e, auto*, auto*) { e.Object(nullptr).TextRef(kUrl); }, std::nullopt, false},
      {"the URL as a number", DISPID_NAVIGATECOMPLETE2,
       [](auto& e, auto* control, auto*) { e.Object(control).NumberRef(7); }, std::nullopt, false},
      {"NewWindow3 with Cancel alone", DISPID_NEWWINDOW3, [](auto& e, auto*, auto*) { e.Cancel(); },
       std::nullopt, false},
      {"WindowClosing with Cancel by value", DISPID_WINDOWCLOSING,
       [](auto& e, auto*, auto*) { e.Flag(false).Flag(false); }, std::nullopt, false},
      {"FileDownload with Cancel alone", DISPID_FILEDOWNLOAD,
       [](auto& e, auto*, auto*) { e.Cancel(); }, std::nullopt, false},
  };
  // host_.sent is not cleared between rows; every row expects nothing, so a report from any row
  // also fails all later rows.
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    ControlEvent arguments;
    c.arguments(arguments, &control_, &frame_);
    EXPECT_EQ(Deliver(c.event, arguments), S_OK);
    EXPECT_EQ(host_.sent, std::vector<SentEvent>{});
    EXPECT_EQ(arguments.Cancelled(), c.cancelled);
  }

  // A count of arguments with no array behind it, and no DISPPARAMS at all.
  DISPPARAMS empty{nullptr, nullptr, 7, 0};
  // cArgs claims 7 while rgvarg is null, and then no DISPPARAMS is passed at all; both must return
  // S_OK without reading arguments.
  for (DISPID event : {DISPID_BEFORENAVIGATE2, DISPID_NEWWINDOW2, DISPID_FILEDOWNLOAD}) {
    EXPECT_EQ(sink_->Invoke(event, IID_NULL, 0, DISPATCH_METHOD, &empty, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(
        sink_->Invoke(event, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
        S_OK);
  }
  EXPECT_EQ(host_.sent, std::vector<SentEvent>{});

  // A Cancel by reference with nowhere to write.
  ControlEvent nowhere;
  // rgvarg[0] is the last argument added, here the number, which is then retyped as a Cancel by
  // reference whose pointer is null.
  nowhere.ObjectRef().Number(0);
  DISPPARAMS& params = nowhere.Params();
  V_VT(&params.rgvarg[0]) = VT_BYREF | VT_BOOL;
  V_BOOLREF(&params.rgvarg[0]) = nullptr;
  EXPECT_EQ(sink_->Invoke(DISPID_NEWWINDOW2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr,
                          nullptr, nullptr),
            S_OK);
}

// Once the window has let the control go, what the control still delivers
// (the progress of a navigation under way) reaches nothing.
TEST_F(BrowserEventsTest, NothingReachesTheWindowAfterDetach) {
  // Detached before any event, so neither the page's own BeforeNavigate2 nor the pop-up may reach
  // host_.
  sink_->Detach();
  ControlEvent arguments;
  BeforeNavigate(arguments, &control_);
  EXPECT_EQ(Deliver(DISPID_BEFORENAVIGATE2, arguments), S_OK);
  ControlEvent pop_up;
  pop_up.ObjectRef().Cancel();
  EXPECT_EQ(Deliver(DISPID_NEWWINDOW2, pop_up), S_OK);
  EXPECT_EQ(host_.sent, std::vector<SentEvent>{});
}

TEST_F(BrowserEventsTest, TheSinkIsTheControlsEventInterface) {
  // Each of these three interfaces must come back as the sink's own pointer.
  for (REFIID iid : {IID_IUnknown, IID_IDispatch, DIID_DWebBrowserEvents2}) {
    ComPtr<IUnknown> answer;
    EXPECT_EQ(sink_->QueryInterface(iid, answer.ReceiveVoid()), S_OK);
    EXPECT_EQ(answer.Get(), static_cast<IUnknown*>(sink_.Get()));
  }
  ComPtr<IUnknown> none;
  // Asking for a client site must fail and leave the out pointer null.
  EXPECT_EQ(sink_->QueryInterface(IID_IOleClientSite, none.ReceiveVoid()), E_NOINTERFACE);
  EXPECT_FALSE(none);
}

}  // namespace
}  // namespace vorlindy
