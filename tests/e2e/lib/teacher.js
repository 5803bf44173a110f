"use strict";
// The teacher's way through the Control Panel for the GUI scenarios: the items each step clicks, by the names the
// screens give them, in one place, and the steps several scenarios share.
const net = require("node:net");
const { assert } = require("./harness");

// The wizard's game type cards and team modes, in the order the wizard shows them.
const GAME_TYPES = ["Regular Quiz", "Jeopardy", "Team Quiz", "Flashcard Race", "Spin the Wheel", "Survey / Poll"];
const TEAM_MODES = ["Individual", "Preset Teams", "Self-Select"];
// The timing step's choices for the time per question.
const TIME_OPTIONS = ["10s", "20s", "30s", "60s", "No limit"];

function indexIn(list, name, what) {
  const index = list.indexOf(name);
  assert.ok(index >= 0, `no ${what} "${name}" (one of ${list.join(", ")})`);
  return index;
}

// Items of the screens, by objectName (or dotted accessibility name).
const SETUP = {
  gameTypeCard: (title) => `control:gameTypeCard${indexIn(GAME_TYPES, title, "game type")}`,
  confirmGameType: "control:confirmSelection",
  gameTypeConfirmed: "control:gameTypeConfirmed",
  // The sidebar's rows by step number: 1 game type, 2 content (deck, board, wheel entries or poll), 3 teams,
  // 4 scoring, 5 timing, 6 display.
  step: (number) => `control:stepRow${number}`,
  deckStep: "control:stepRow2",
  // The deck and board libraries' cards by position, and the built-in content library each opens (its second tab
  // holds the boards).
  deckCard: (index) => `control:deckCell${index}`,
  boardCard: (index) => `control:boardCell${index}`,
  contentLibrary: "control:library.contentLibrary",
  boardContentLibrary: "control:boards.contentLibrary",
  contentLibraryBoardsTab: "control:contentLibrary.tab1",
  builtInBoardAdd: (index) => `control:builtInBoardCell${index}/builtInAdd`,
  builtInDeckAdd: (index) => `control:builtInDeckCell${index}/builtInAdd`,
  builtInDeckPreview: (index) => `control:builtInDeckCell${index}/builtInPreview`,
  deckSummary: "control:deckSummary",
  boardSummary: "control:boardSummary",
  teamsStep: "control:stepRow3",
  teamMode: (title) => `control:modeRow.${indexIn(TEAM_MODES, title, "team mode")}`,
  confirmTeams: "control:confirmTeams",
  teamsConfirmed: "control:confirmedLabel",
  timingStep: "control:stepRow5",
  timeOption: (label) => `control:timeOption.${indexIn(TIME_OPTIONS, label, "time option")}`,
  pollQuestion: "control:pollQuestion",
  pollOption: (index) => `control:pollOption${index}`,
  confirmPoll: "control:confirmPoll",
  pollSummary: "control:pollSummary",
  loadRoster: "control:loadRoster",
  wheelEntryField: "control:newSpinEntry",
  wheelEntryCount: "control:wheelEntriesPage/entryCount",
  clearWheel: "control:clearAll",
  wheelEntry: (index) => `control:wheelEntry${index}`,
  startGame: "control:setup.startGame",
  wizard: "control:setupWizard",
};
const LOBBY = {
  screen: "control:lobbyScreen",
  pin: "control:lobby.pin",
  pendingCount: "control:pendingLabel",
  admittedCount: "control:admittedLabel",
  admitAll: "control:admitAllButton",
  lockRoster: "control:lockButton",
  start: "control:startButton",
  waitingName: (index) => `control:waitingRow[${index}]/waitingName`,
  reject: (index) => `control:waitingRow[${index}]/rejectButton`,
  admit: (index) => `control:waitingRow[${index}]/admitButton`,
  admittedName: (index) => `control:admittedRow[${index}]/admittedName`,
  remove: (index) => `control:admittedRow[${index}]/removeButton`,
  teamPicker: (index) => `control:admittedRow[${index}]/teamPicker`,
  kickAlert: "control:kickAlert",
  confirmKick: "control:kickConfirmButton",
  serverFailedAlert: "control:serverAlert",
  serverFailedMessage: "control:serverAlertText",
};

// The live quiz screen and its score sheet, the wheel's screen, the results screen.
const LIVE = {
  screen: "control:liveQuizScreen",
  rejoin: "control:rejoinButton",
  pausedText: "control:timerPausedText",
  pause: "control:pauseButton",
  reveal: "control:revealButton",
  next: "control:nextButton",
  endGame: "control:endGameButton",
  confirmEndGame: "control:endGameConfirmButton",
  endGameConfirmation: "control:endGameConfirmation",
  rosterLockedStrip: "control:rosterLockedStrip",
  unlock: "control:unlockButton",
  lateJoinStrip: "control:lateJoinStrip",
  relock: "control:relockButton",
  scoreSheet: "control:scoreSheet",
  studentPicker: "control:studentPicker",
  studentOption: (index) => `control:studentOption[${index}]`,
  adjustment: "control:adjustmentField",
  applyScore: "control:scoreSheetApply",
};
const WHEEL = {
  screen: "control:spinWheelControlScreen",
  entryCount: "control:spinWheelControlScreen/entryCount",
  entryText: (index) => `control:spinWheelControlScreen/entryText[${index}]`,
  elimination: "control:eliminationSwitch",
  spin: "control:spinButton",
  spinning: "control:spinningIndicator",
  winner: "control:winnerText",
  spinAgain: "control:spinAgainButton",
};
const RESULTS = {
  screen: "control:resultsScreen",
  title: "control:resultsTitle",
  winnerName: "control:winnerName",
  rowName: (index) => `control:individualScores/rowName[${index}]`,
  rowScore: (index) => `control:individualScores/rowScore[${index}]`,
  export: "control:exportButton",
  exported: "control:exportSuccessAlert",
  exportedOk: "control:exportSuccessOkButton",
  newGame: "control:newGameButton",
};

// The game type picked and confirmed in the wizard, then its content step (deck, board, poll or wheel) opened.
async function openContentStep(app, type) {
  await app.click(SETUP.gameTypeCard(type));
  await app.click(SETUP.confirmGameType);
  await app.until(SETUP.gameTypeConfirmed, "visible", true);
  await app.click(SETUP.deckStep);
}

// The content step of a Regular Quiz with the first built-in deck added through the content library and picked.
async function pickFirstBuiltInDeck(app) {
  await openContentStep(app, "Regular Quiz");
  await app.click(SETUP.contentLibrary);
  await app.click(SETUP.builtInDeckAdd(0));
  await app.until(SETUP.builtInDeckAdd(0), "enabled", false);
  await app.key("Escape");
  await app.until(SETUP.deckCard(0), "visible", true);
  await app.click(SETUP.deckCard(0));
  await app.until(SETUP.deckSummary, "visible", true);
}

// A game set up by clicks: the type confirmed; its content (a built-in deck or board added and picked in the content
// step, a card the library already holds, or a quick poll typed in); the team mode confirmed; the time per question;
// and "Start Game →" into the lobby. `deck`: `{ builtIn: n }` adds the n-th built-in deck or board through the
// content library and picks it, `{ library: n }`
// picks the n-th card the library shows. `seconds`: 10, 20, 30, 60, "none" for no limit, or null to leave it.
async function setUpGame(app, { type = "Regular Quiz", seconds = 10, poll = null, deck = { builtIn: 0 },
  teams = "Individual" } = {}) {
  await openContentStep(app, type);
  if (poll) {
    await app.type(SETUP.pollQuestion, poll.question);
    for (const [index, text] of poll.options.entries()) await app.type(SETUP.pollOption(index), text);
    await app.click(SETUP.confirmPoll);
    await app.until(SETUP.pollSummary, "visible", true);
  } else {
    const boards = type === "Jeopardy";
    const card = boards ? SETUP.boardCard : SETUP.deckCard;
    let index = deck.library;
    if (deck.builtIn !== undefined && boards) {
      await app.click(SETUP.boardContentLibrary);
      await app.click(SETUP.contentLibraryBoardsTab);
      await app.click(SETUP.builtInBoardAdd(deck.builtIn));
      await app.until(SETUP.builtInBoardAdd(deck.builtIn), "enabled", false);
      await app.key("Escape");
      index = 0;
    } else if (deck.builtIn !== undefined) {
      // A built-in deck comes into the library through the content library; its copy leads the grid.
      await app.click(SETUP.contentLibrary);
      await app.click(SETUP.builtInDeckAdd(deck.builtIn));
      await app.until(SETUP.builtInDeckAdd(deck.builtIn), "enabled", false);
      await app.key("Escape");
      index = 0;
    }
    await app.until(card(index), "visible", true);
    await app.click(card(index));
    await app.until(boards ? SETUP.boardSummary : SETUP.deckSummary, "visible", true);
  }
  await hostChosenGame(app, { seconds, teams });
}

// The content already chosen: the team mode confirmed, the time per question (as `setUpGame` takes it) and "Start
// Game →" into the lobby.
async function hostChosenGame(app, { seconds = 10, teams = "Individual" } = {}) {
  await app.click(SETUP.teamsStep);
  await app.click(SETUP.teamMode(teams));
  await app.click(SETUP.confirmTeams);
  await app.until(SETUP.teamsConfirmed, "visible", true);
  if (seconds !== null) {
    await app.click(SETUP.timingStep);
    const option = SETUP.timeOption(seconds === "none" ? "No limit" : `${seconds}s`);
    await app.click(option);
    await app.until(option, "checked", true);
  }
  await app.shot("control", "setup-ready");
  await app.click(SETUP.startGame);
  await app.until(LOBBY.screen, "visible", true);
}

const setUpRegularQuiz = (app, options = {}) => setUpGame(app, { ...options, type: "Regular Quiz" });

// Team Quiz and Jeopardy: the lobby's team picker, the buzz banner, the Jeopardy control and the team results.
const TEAMS = {
  teamLabel: (index) => `control:admittedRow[${index}]/teamLabel`,
  // The open picker's entries, one per team in the game's order.
  teamOption: (index) => `control:teamOption[${index}]`,
  buzzBanner: "control:buzzBanner",
  buzzTitle: "control:buzzTitle",
  teamName: (index) => `control:teamScores/rowName[${index}]`,
  teamScore: (index) => `control:teamScores/rowScore[${index}]`,
};
const JEOPARDY = {
  screen: "control:jeopardyControlScreen",
  tile: (category, row) => `control:clueTile_${category}_${row}`,
  buzzer: "control:buzzerText",
  correct: "control:correctButton",
  wrong: "control:wrongButton",
  dailyDouble: "control:dailyDoublePanel",
  finderPicker: "control:finderPicker",
  // Entry 0 is nobody; the admitted students follow in the lobby's order.
  finderOption: (index) => `control:finderOption[${index}]`,
  wagerField: "control:dailyDoubleWagerField",
  revealClue: "control:revealClueButton",
  finalRound: "control:finalRoundPanel",
  // The final round's rows follow the engine's contenders.
  finalWager: (index) => `control:finalWagerRow[${index}]/finalWagerField`,
  showClue: "control:showFinalClueButton",
  showAnswer: "control:showFinalAnswerButton",
  judgingStage: "control:judgingStage",
  answerLine: (index) => `control:finalJudgeRow[${index}]/answerLine`,
  markRight: (index) => `control:finalJudgeRow[${index}]/markRightButton`,
  markWrong: (index) => `control:finalJudgeRow[${index}]/markWrongButton`,
  apply: "control:applyWagersButton",
};

// A clue opened from the board (`category`, `row`), shown on every phone as `clue` (a pattern), and `buzzer`'s buzz
// taken by the Control Panel: the buzzer's name and the judging buttons shown.
async function openClueAndBuzz(app, { category, row, clue, students, buzzer }) {
  await app.click(JEOPARDY.tile(category, row));
  await Promise.all(students.map((s) => s.waitForText("#qText", clue)));
  await buzzer.page.waitForSelector("#buzz:not([disabled])");
  await buzzer.page.click("#buzz");
  await app.until(JEOPARDY.correct, "visible", true);
  assert.match(await app.read(JEOPARDY.buzzer, "text"), new RegExp(buzzer.name));
}

// Replaces a field's text as a teacher would: a click into it, Ctrl+A, and the new text key by key (`type` clicks
// first, which would drop the selection again).
async function typeOver(app, item, text) {
  await app.click(item);
  await app.key("Ctrl+A");
  for (const character of text) await app.key(character);
}

// The Game Display opened as the teacher opens it: with the toolbar's button.
async function openGameDisplay(app) {
  await app.click("control:gameDisplayButton");
  await app.until("display:gameDisplayRoot", "visible", true);
}

// A deck file opened the way the file manager opens one, and accepted from the import review into the library.
async function addDeckFile(app, file, shotName) {
  await app.open(file);
  await app.until("control:review.accept", "visible", true);
  await app.shot("control", shotName);
  await app.click("control:review.accept");
  await app.waitFor("the deck in the library", (s) => s.library.decks.length === 1);
}

// Where students join, as they learn it in the room: the address from the projector's QR code and the lobby's PIN.
async function joinDetails(app) {
  await app.until("display:lobbyQRCode", "visible", true);
  // The lobby fades in over the idle screen; a picture taken midway holds no readable code.
  await displaySettled(app);
  const address = await app.joinAddressFromQR("lobby-qr");
  const url = new URL(address);
  assert.equal(url.hostname, app.address, "the QR code leads to the hosting address");
  app.origin = url.origin;
  app.pin = String(await app.read(LOBBY.pin, "text")).trim();
  assert.match(app.pin, /^\d{4,}$/);
  return { origin: app.origin, pin: app.pin };
}

// The Game Display's screen once its fade-in has ended, so a screenshot shows it whole.
async function displaySettled(app) {
  const slot = await app.read("display:screenRouter", "current");
  assert.ok(slot, "the Game Display shows a screen");
  await app.until(`display:${slot}`, "opacity", 1);
}

// A new Jeopardy board from the wizard's empty board library, named by typing: the editor opens with the keys in the
// name.
async function startNewBoard(app, name) {
  await openContentStep(app, "Jeopardy");
  await app.until("control:boards.empty", "visible", true);
  await app.click("control:boards.new");
  await app.until("control:boardEditor.name", "activeFocus", true);
  await app.keys(name);
  await app.until("control:boardEditor.name", "text", name);
}

// Presses `sequence` (a key such as "Tab") until `item` has the keys, at most `most` times.
async function pressUntilFocused(app, sequence, item, most = 40) {
  for (let press = 0; press < most; press++) {
    if (await app.read(item, "activeFocus")) return;
    await app.key(sequence);
  }
  assert.equal(await app.read(item, "activeFocus"), true, `${sequence} never reached ${item}`);
}

// Waits for `item` to have the keys, and checks that its ring shows them there.
async function keysOn(app, item, why) {
  await app.until(item, "activeFocus", true);
  assert.equal(await app.read(`${item}/focusRing`, "visible"), true, `${why}: the ring shows where the keys are`);
}

// Whether anything accepts a TCP connection at the address and port.
function listening(host, port) {
  return new Promise((resolve) => {
    const socket = net.connect({ host, port });
    socket.once("connect", () => { socket.destroy(); resolve(true); });
    socket.once("error", () => resolve(false));
  });
}

module.exports = {
  SETUP, LOBBY, LIVE, WHEEL, RESULTS, setUpGame, setUpRegularQuiz, openContentStep, pickFirstBuiltInDeck, hostChosenGame, joinDetails, displaySettled, listening,
  TEAMS, JEOPARDY, openClueAndBuzz, typeOver, openGameDisplay, addDeckFile, pressUntilFocused, keysOn,
  startNewBoard,
};
