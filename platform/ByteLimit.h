#pragma once
// Edits limited to a number of bytes of code page 932 (as the drawing stores
// the text), not to a number of characters.

class QLineEdit;

// Typing or pasting beyond maxBytes is refused by the edit with a beep, as a
// full field refuses; a character that would be split is refused whole. A
// second call sets the edit's limit anew.
void LimitTextBytes(QLineEdit* edit, int maxBytes);
