// GTK hands a typed character to an edit box in two ways: as a key, which the
// toolkit's character event sees, and as text committed by the input method,
// which bypasses that event (a full-width digit, a composed character). Both
// are filtered.

#include <gtk/gtk.h>
#include <wx/textctrl.h>

#include <string>

#include "ui/digit_entry.h"
#include "ui/digit_filter.h"

namespace vorlindy {

namespace {

// Set while an input method commits text: the one insertion that follows at
// once, within the same emission, is typed text. Cleared on the next turn of
// the main loop, so a paste that comes later is never taken for typing.
bool g_committing = false;

gboolean ClearCommitting(gpointer) {
  g_committing = false;
  return G_SOURCE_REMOVE;
}

gboolean OnCommitEmitted(GSignalInvocationHint*, guint, const GValue*, gpointer) {
  if (!g_committing) g_idle_add_full(G_PRIORITY_HIGH, &ClearCommitting, nullptr, nullptr);
  g_committing = true;
  return TRUE;  // stay installed
}

void WatchInputMethodCommits() {
  static const bool installed = [] {
    // Every input-method context, the entry's own included, commits through
    // this one signal; the hook runs before the entry inserts the text.
    gpointer klass = g_type_class_ref(GTK_TYPE_IM_CONTEXT);
    g_signal_add_emission_hook(g_signal_lookup("commit", GTK_TYPE_IM_CONTEXT), 0, &OnCommitEmitted,
                               nullptr, nullptr);
    g_type_class_unref(klass);
    return true;
  }();
  (void)installed;
}

void OnInsertText(GtkEditable* editable, const gchar* text, gint length, gint* position, gpointer) {
  if (!g_committing) return;  // pasted, dropped or set by the program: kept as it is
  g_committing = false;
  const std::string given = length < 0 ? std::string(text) : std::string(text, length);
  const std::string kept = DigitEntryFilter(given);
  if (kept == given) return;
  g_signal_stop_emission_by_name(editable, "insert-text");
  if (kept.empty()) return;
  g_signal_handlers_block_by_func(editable, reinterpret_cast<gpointer>(&OnInsertText), nullptr);
  gtk_editable_insert_text(editable, kept.data(), static_cast<gint>(kept.size()), position);
  g_signal_handlers_unblock_by_func(editable, reinterpret_cast<gpointer>(&OnInsertText), nullptr);
}

// The keyboard path: one character event per key.
void OnChar(wxKeyEvent& event) {
  const wxChar c = event.GetUnicodeKey();
  // No character at all (arrows, Delete, Home): the key goes on.
  if (c == WXK_NONE || DigitEntryAccepts(static_cast<char32_t>(c))) event.Skip();
}

}  // namespace

void MakeDigitEntry(wxTextCtrl& box) {
  box.Bind(wxEVT_CHAR, &OnChar);
  WatchInputMethodCommits();
  // A one-line box is a GtkEntry.
  g_signal_connect(GTK_EDITABLE(box.GetHandle()), "insert-text", G_CALLBACK(&OnInsertText),
                   nullptr);
}

}  // namespace vorlindy
