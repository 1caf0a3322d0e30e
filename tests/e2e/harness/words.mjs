// Words of a text as a reader counts them, for comparing what a file shows with what the
// resume shows: each CJK character is a word, runs of letters and digits (with . @ - _ / : +
// inside) are words, punctuation and bullets are not.
const WORD =
  /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}]|[\p{L}\p{N}][\p{L}\p{N}.@\-_/:+]*/gu;

/** The words of `text`, in order; trailing dots and colons are not part of a word. */
export function visibleWords(text) {
  return [...text.normalize('NFKC').matchAll(WORD)].map((match) =>
    match[0].replace(/[.:/-]+$/, ''),
  );
}

/**
 * The share of `expected` found in `actual` in the same order (the longest common
 * subsequence over the expected length); 1 when every word is there in order.
 */
export function wordRecall(expected, actual) {
  if (expected.length === 0) return 1;
  let previous = new Array(actual.length + 1).fill(0);
  for (const word of expected) {
    const current = [0];
    for (let j = 1; j <= actual.length; j += 1) {
      current[j] =
        word === actual[j - 1] ? previous[j - 1] + 1 : Math.max(previous[j], current[j - 1]);
    }
    previous = current;
  }
  return previous[actual.length] / expected.length;
}
