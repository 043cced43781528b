/*
 * Connects the line composer to the door: each key read goes in, and the cursor moves and text it
 * queued come out, until it reports that it is done.
 */
#include "messages/compose_lines.h"

#include "door/door.h"
#include "door/door_input.h"
#include "door/door_modes.h"
#include "door/door_output.h"
#include "door/key_context.h"
#include "messages/line_composer.h"

namespace keldo {
namespace {

void Show(Door& door, LineComposer& composer) {
  for (const EditorStep& step : composer.TakeOutput()) {
    if (step.is_goto) {
      GotoXY(door, step.column, step.row);
    } else {
      WriteRaw(door, step.raw);
    }
  }
}

}  // namespace

int ComposeLines(Door& door, int max_lines, std::vector<std::string>& lines) {
  GotoXY(door, kReplyColumn, kReplyRow);
  Print(door, "`!");
  LineComposer composer(max_lines, kReplyColumn, kReplyRow);
  // Shows what the composer has queued at its start, before waiting for a key.
  Show(door, composer);
  ScopedKeyContext keys(door, KeyContext::kLineEditor);
  while (!composer.Done()) {
    composer.Key(ReadKey(door));
    Show(door, composer);
  }
  lines.clear();
  // Copies unused lines too, so the vector has max_lines entries whatever the result.
  for (int n = 1; n <= max_lines; ++n) lines.push_back(composer.Line(n));
  return composer.LinesUsed();
}

}  // namespace keldo
