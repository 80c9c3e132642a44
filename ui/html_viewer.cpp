#include "ui/html_viewer.h"

#include "ui/code_page.h"
#include "ui/page_address.h"

namespace vorlindy {

HtmlViewer* HtmlViewer::Create(wxWindow* parent, const wxRect& rect,
                               const HtmlViewerSettings& settings, std::string* error) {
  auto* pane = new HtmlViewer();  // owned by the parent once created
  pane->Hide();
  if (!pane->wxWindow::Create(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(),
                              wxBORDER_NONE | wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE)) {
    delete pane;
    *error = "the browser pane's window cannot be created";
    return nullptr;
  }
  pane->SetBackgroundColour(*wxWHITE);
  // The pane's own window never holds the focus: focusing the pane focuses
  // the page inside it, so a screen reader finds the page, not an empty
  // container (the toolkit gives a container that takes no focus of its own
  // to its first child; where it does not, the handler below hands it on).
  pane->SetCanFocus(false);

  // The page starts blank; nothing is loaded from the network until an
  // address is written. The engine has no offline mode of its own: pages come
  // from the network or its cache by its ordinary policy, which is what
  // "offline off" asks for.
  pane->page_ = PageView::Create(
      *pane, PageViewSettings{settings.font_size, settings.silent},
      [pane] { pane->CallAfter([pane] { pane->OnEngineEnded(); }); }, error);
  if (!pane->page_) {
    pane->Destroy();
    return nullptr;
  }

  pane->Bind(wxEVT_SIZE, [pane](wxSizeEvent& event) {
    pane->page_->Window().SetSize(pane->GetClientSize());
    event.Skip();
  });
  // The pane hands the keyboard focus on to the page.
  pane->Bind(wxEVT_SET_FOCUS, [pane](wxFocusEvent&) { pane->page_->Focus(); });

  if (!settings.address.empty()) pane->SetAddress(settings.address);
  return pane;
}

bool HtmlViewer::PageHasFocus() const { return page_->HasFocus(); }

void HtmlViewer::SetAddress(const Text& address) {
  address_ = address.value_or(std::string());
  address_written_ = true;
  renavigated_ = false;
  Navigate();
}

void HtmlViewer::OnEngineEnded() {
  // The page's process has gone (ended for hanging or for its memory, or
  // crashed): the pane would stay empty until the next write. It goes back
  // to the address it holds at once, in a fresh process.
  if (renavigated_ || !address_written_) return;
  renavigated_ = true;
  Navigate();
}

void HtmlViewer::Navigate() {
  page_->Load(wxString::FromUTF8(CompletePageAddress(FromCodePage(address_).utf8_string())));
}

}  // namespace vorlindy
