/*
 * Builds an ATK object that is both a socket, so the engine can embed its page objects in it, and
 * a read-only text over a PageText. Initialize ties it to its widget through a weak pointer, and
 * RefStateSet reports the widget's states, or only DEFUNCT once the widget is gone.
 * SetPageDocumentText swaps in new text and signals only the span that PageText::Difference finds
 * changed. The C++ DocumentState inside the instance is built by placement new in the instance
 * init and destroyed by hand in Finalize, since GLib allocates the instance as raw memory and runs
 * no C++ constructors or destructors.
 */
#include "ui/gtk/page_document_gtk.h"

#include <new>

#include "ui/gtk/page_text_gtk.h"

namespace {

// Kept in one struct so that a single placement new and a single explicit destructor call handle
// every C++ member of the instance.
struct DocumentState {
  vorlindy::PageText text;
  int caret = 0;
};

}  // namespace

extern "C" {

// The parent struct must come first so that GObject casts between this and AtkSocket hold.
struct VorlindyPageDocument {
  AtkSocket parent;
  GtkWidget* widget;  // a weak pointer: null once the widget is gone
  DocumentState state;
};

struct VorlindyPageDocumentClass {
  AtkSocketClass parent_class;
};

static void vorlindy_page_document_text_init(AtkTextIface* iface);

G_DEFINE_TYPE_WITH_CODE(VorlindyPageDocument, vorlindy_page_document, ATK_TYPE_SOCKET,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, vorlindy_page_document_text_init))

}  // extern "C"

namespace {

VorlindyPageDocument* Document(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, vorlindy_page_document_get_type(),
                                    VorlindyPageDocument);
}

const vorlindy::PageText& Text(AtkText* text) { return Document(text)->state.text; }

// Runs from atk_object_initialize in NewPageDocument. The weak pointer sets widget to null when
// the widget is finalized, and both RefStateSet and Finalize check for that.
void Initialize(AtkObject* object, gpointer widget) {
  ATK_OBJECT_CLASS(vorlindy_page_document_parent_class)->initialize(object, widget);
  VorlindyPageDocument* document = Document(object);
  document->widget = GTK_WIDGET(widget);
  g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&document->widget));
  atk_object_set_role(object, ATK_ROLE_DOCUMENT_WEB);
  // Found from its container as the widget's object, it finds its way back.
  if (GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(widget))) {
    atk_object_set_parent(object, gtk_widget_get_accessible(parent));
  }
}

// With the widget gone, the set holds only DEFUNCT and the parent's states are skipped. TRANSIENT
// marks a socket that nothing is embedded in yet. READ_ONLY is always added, since the text
// interface here offers no editing.
AtkStateSet* RefStateSet(AtkObject* object) {
  GtkWidget* widget = Document(object)->widget;
  if (widget == nullptr) {
    AtkStateSet* gone = atk_state_set_new();
    atk_state_set_add_state(gone, ATK_STATE_DEFUNCT);
    return gone;
  }
  AtkStateSet* states =
      ATK_OBJECT_CLASS(vorlindy_page_document_parent_class)->ref_state_set(object);
  if (!atk_socket_is_occupied(ATK_SOCKET(object)))
    atk_state_set_add_state(states, ATK_STATE_TRANSIENT);
  if (gtk_widget_is_sensitive(widget)) {
    atk_state_set_add_state(states, ATK_STATE_ENABLED);
    atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
  }
  if (gtk_widget_get_can_focus(widget)) atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
  if (gtk_widget_has_focus(widget)) atk_state_set_add_state(states, ATK_STATE_FOCUSED);
  if (gtk_widget_get_visible(widget)) atk_state_set_add_state(states, ATK_STATE_VISIBLE);
  if (gtk_widget_get_mapped(widget)) atk_state_set_add_state(states, ATK_STATE_SHOWING);
  atk_state_set_add_state(states, ATK_STATE_READ_ONLY);
  return states;
}

// Searches the parent's children by identity. Each child's reference is dropped at once because
// only the pointer value is compared. The result is -1 when there is no parent or the object is
// not among its children.
gint IndexInParent(AtkObject* object) {
  AtkObject* parent = atk_object_get_parent(object);
  if (parent == nullptr) return -1;
  const gint count = atk_object_get_n_accessible_children(parent);
  for (gint i = 0; i < count; ++i) {
    AtkObject* child = atk_object_ref_accessible_child(parent, i);
    if (child != nullptr) g_object_unref(child);
    if (child == object) return i;
  }
  return -1;
}

// The weak pointer is removed only while the widget still lives. The state is then destroyed to
// match the placement new in vorlindy_page_document_init, before the parent frees the memory.
void Finalize(GObject* object) {
  VorlindyPageDocument* document = Document(object);
  if (document->widget != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(document->widget),
                                 reinterpret_cast<gpointer*>(&document->widget));
  }
  document->state.~DocumentState();
  G_OBJECT_CLASS(vorlindy_page_document_parent_class)->finalize(object);
}

// The text interface: the page's text, read only, with a caret a reader may
// move (a reading interrupted and taken up again goes on from there).

gchar* GetText(AtkText* text, gint start, gint end) {
  // Slice clamps both offsets and reads -1 as the end, so any range a reader asks for yields a
  // string, which the caller owns.
  return g_strdup(Text(text).Slice(start, end).c_str());
}

// Reports the span's bounds through start and end and returns a fresh copy of its text.
gchar* SpanText(AtkText* text, vorlindy::TextSpan span, gint* start, gint* end) {
  *start = span.start;
  *end = span.end;
  return g_strdup(Text(text).Slice(span.start, span.end).c_str());
}

gchar* GetTextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start,
                       gint* end) {
  return SpanText(text, Text(text).At(offset, boundary), start, end);
}

gchar* GetTextBeforeOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start,
                           gint* end) {
  return SpanText(text, Text(text).Before(offset, boundary), start, end);
}

gchar* GetTextAfterOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start,
                          gint* end) {
  return SpanText(text, Text(text).After(offset, boundary), start, end);
}

gunichar GetCharacterAtOffset(AtkText* text, gint offset) { return Text(text).CharacterAt(offset); }

gint GetCharacterCount(AtkText* text) { return Text(text).Length(); }

gint GetCaretOffset(AtkText* text) { return Document(text)->state.caret; }

// Offsets 0 through Length() are accepted, Length() being just past the last character. With 5
// characters, offset 5 succeeds, while 6 returns FALSE, leaves the caret unchanged and emits no
// signal.
gboolean SetCaretOffset(AtkText* text, gint offset) {
  if (offset < 0 || offset > Text(text).Length()) return FALSE;
  Document(text)->state.caret = offset;
  g_signal_emit_by_name(text, "text-caret-moved", offset);
  return TRUE;
}

// Always reports no selection.
gint GetNSelections(AtkText*) { return 0; }

}  // namespace

extern "C" {

// Only object-level overrides go here; the text functions are set in
// vorlindy_page_document_text_init.
static void vorlindy_page_document_class_init(VorlindyPageDocumentClass* type) {
  G_OBJECT_CLASS(type)->finalize = &Finalize;
  AtkObjectClass* object = ATK_OBJECT_CLASS(type);
  object->initialize = &Initialize;
  object->ref_state_set = &RefStateSet;
  object->get_index_in_parent = &IndexInParent;
}

static void vorlindy_page_document_init(VorlindyPageDocument* document) {
  new (&document->state) DocumentState();
}

static void vorlindy_page_document_text_init(AtkTextIface* iface) {
  iface->get_text = &GetText;
  iface->get_text_at_offset = &GetTextAtOffset;
  iface->get_text_before_offset = &GetTextBeforeOffset;
  iface->get_text_after_offset = &GetTextAfterOffset;
  iface->get_character_at_offset = &GetCharacterAtOffset;
  iface->get_character_count = &GetCharacterCount;
  iface->get_caret_offset = &GetCaretOffset;
  iface->set_caret_offset = &SetCaretOffset;
  iface->get_n_selections = &GetNSelections;
}

}  // extern "C"

namespace vorlindy {

// The reference from g_object_new goes to the caller; atk_object_initialize runs Initialize above
// with the widget.
AtkObject* NewPageDocument(GtkWidget* widget) {
  auto* document = ATK_OBJECT(g_object_new(vorlindy_page_document_get_type(), nullptr));
  atk_object_initialize(document, widget);
  return document;
}

// For example, "cat" becoming "cart" gives position 2, removed 0 and inserted 1, so only
// text-insert fires, carrying "r". The removed text is sliced from the old text before that text
// is replaced.
void SetPageDocumentText(AtkObject* object, const std::string& utf8) {
  VorlindyPageDocument* document = Document(object);
  PageText next(utf8);
  const TextChange change = PageText::Difference(document->state.text, next);
  // Identical text emits no signal and leaves the caret where it is.
  if (change.removed == 0 && change.inserted == 0) return;
  const std::string removed =
      document->state.text.Slice(change.position, change.position + change.removed);
  const std::string inserted = next.Slice(change.position, change.position + change.inserted);
  document->state.text = std::move(next);
  // A caret past the change's start is moved to it. Position never exceeds either length, so this
  // keeps the caret within the new text.
  if (document->state.caret > change.position) document->state.caret = change.position;
  if (change.removed > 0) {
    g_signal_emit_by_name(object, "text-remove", change.position, change.removed, removed.c_str());
  }
  if (change.inserted > 0) {
    g_signal_emit_by_name(object, "text-insert", change.position, change.inserted,
                          inserted.c_str());
  }
}

}  // namespace vorlindy
