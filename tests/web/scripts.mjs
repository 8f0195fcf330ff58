// The key scripts the page is run with and compared, snapshot by snapshot,
// with the native headless reader. They follow the native end-to-end runs in
// tests/e2e: the tour is built exactly as magazine_tour_e2e_test.cpp builds
// it, the rest are the scripts of pictures_e2e_test.cpp,
// ansi_pieces_e2e_test.cpp and startup_exit_e2e_test.cpp with snapshots
// added where the page could go wrong on its own: fades caught half way,
// marquees, graphics modes, scrolling, the miniature.

const kEsc = 'esc';
const kEnter = 'enter';
const repeat = (how, count) => Array(count).fill(how);

// Each section of the main menu and how each of its entries' viewers is
// left: texts and ANSI pieces with Esc, pictures with Enter.
export const kSections = [
  { name: 'intro', entries: repeat(kEsc, 6) },
  { name: 'logos', entries: [kEsc, kEsc, kEsc, kEsc, kEnter, kEnter] },
  { name: 'poetry', entries: repeat(kEsc, 40) },
  { name: 'fiction', entries: repeat(kEsc, 4) },
  { name: 'art', entries: [kEsc, kEsc, kEsc, kEsc, kEsc, kEsc, kEsc, kEnter, kEsc, kEsc, kEsc, kEsc] },
];

// The whole tour in interface `variant` (1 to 4): Silent, past the opening
// piece, every section menu opened, every entry opened and left with a
// snapshot after it ("intro-3"), then Exit and the closing piece.
export function tourKeys(variant) {
  const keys = ['up up enter', 'enter'];
  for (let down = 1; down < variant; ++down) keys.push('down');
  keys.push('enter');
  kSections.forEach((section, s) => {
    // The two-column design reaches every other section from the one before
    // with Down then Left.
    if (s > 0) keys.push(variant === 3 && s % 2 === 0 ? 'down left' : 'right');
    keys.push('enter');
    section.entries.forEach((how, e) => {
      if (e > 0) keys.push('down');
      keys.push(`enter ${how} snap:${section.name}-${e + 1}`);
    });
    keys.push(`snap:${section.name}-closed esc`);
  });
  keys.push('right enter enter');
  return keys.join(' ');
}

// Silent, past the opening piece, into the first interface's main menu.
const kToMainMenu = 'up up enter enter enter';

// The three pictures: the two SVGA logos (Logos 5 and 6) and the VGA picture
// (Art 8), each shown and left with Enter, then Esc twice and the closing piece.
const kPictures =
  `${kToMainMenu} right enter down down down down enter snap:logo-5 enter down enter snap:logo-6 enter ` +
  'esc right right right enter down down down down down down down enter snap:art-8 enter esc esc enter';

export const kSnapshotScripts = [
  ...[1, 2, 3, 4].map((variant) => ({ name: `tour in interface ${variant}`, args: '1', keys: tourKeys(variant) })),
  {
    // Art 2 is an ANSI piece that scrolls: the marquee prompt, a row down, a
    // page down and up, then V: its miniature in 320x200.
    name: 'ANSI piece scrolled and its miniature',
    args: '1',
    keys:
      `${kToMainMenu} right right right right enter down enter snap:piece down snap:piece-down pgdn snap:piece-pgdn ` +
      "pgup snap:piece-pgup 'v' snap:piece-mini enter snap:art-menu esc snap:main esc snap:closing enter",
  },
  { name: 'pictures in mode 0', args: '0', keys: kPictures },
  { name: 'pictures in mode 4', args: '4', keys: kPictures },
  {
    // A sound device chosen; both pieces with their miniatures.
    name: 'opening and closing pieces with their miniatures',
    args: '4',
    keys: "enter snap:opening 'v' snap:opening-mini enter snap:menu esc snap:closing 'V' snap:closing-mini esc",
  },
  {
    // Timed snapshots: the system lines, the fade out half way, the fade in
    // of the sound menu half way, and the closing piece's marquee moving.
    name: 'start-up, fades and a marquee caught in time',
    args: '3',
    keys: 'wait:999 snap:system wait:1315 snap:fading wait:1900 snap:fading-in snap:menu down snap:menu-down esc snap:closing wait:1000 snap:closing-marquee enter',
  },
  { name: 'the Exit row of the sound menu', args: '', keys: 'up enter enter' },
  { name: 'a script that runs out', args: '', keys: 'down' },
];

// What the tests and the benchmark time: the first tour without snapshots, so
// that neither side spends the time writing them.
export const kTimedTour = tourKeys(1).replace(/\s*snap:\S+/g, '');
