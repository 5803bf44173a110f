"use strict";
// The teacher's way through the Control Panel for the GUI scenarios: the items each step clicks, by the names the
// screens give them, in one place, and the steps several scenarios share.
const net = require("node:net");
const { assert } = require("./harness");

// Items of the screens, by objectName (or dotted accessibility name).
const SETUP = {
  gameTypeCard: (title) => `control:setup.gameType.${title.replace(/[^A-Za-z]/g, "")}`,
  confirmGameType: "control:setup.gameType.confirm",
  deckStep: "control:setup.step.deck",
  addBuiltInDeck: (index) => `control:builtInDeckAddButton[${index}]`,
  pickDeck: (index) => `control:deckCard[${index}]`,
  teamsStep: "control:setup.step.teams",
  individual: "control:setup.teams.individual",
  confirmTeams: "control:setup.teams.confirm",
  timingStep: "control:setup.step.timing",
  seconds: "control:setup.timing.seconds",
  pollStep: "control:setup.step.poll",
  pollField: (index) => `control:setup.poll.field[${index}]`,
  pollAddOption: "control:setup.poll.addOption",
  confirmPoll: "control:setup.poll.confirm",
  startGame: "control:setup.startGame",
};
const LOBBY = {
  screen: "control:lobbyScreen",
  pin: "control:lobby.pin",
  admitAll: "control:lobby.admitAll",
  lockRoster: "control:lobby.rosterLock",
  start: "control:lobby.startGame",
  serverFailedAlert: "control:lobby.serverFailedAlert",
  serverFailedMessage: "control:lobby.serverFailedAlert.message",
};

// A game set up by clicks: the type, then (unless a quick poll stands in) a built-in deck added and picked in the
// deck step, Individual confirmed, the time limit, and "Start Game →" into the lobby.
async function setUpGame(app, { type = "Regular Quiz", seconds = 10, poll = null } = {}) {
  await app.click(SETUP.gameTypeCard(type));
  await app.click(SETUP.confirmGameType);
  if (poll) {
    await app.click(SETUP.pollStep);
    for (const [index, text] of [poll.question, ...poll.options].entries()) {
      if (index > 2) await app.click(SETUP.pollAddOption);
      await app.type(SETUP.pollField(index), text);
    }
    await app.click(SETUP.confirmPoll);
  } else {
    await app.click(SETUP.deckStep);
    await app.click(SETUP.addBuiltInDeck(0));
    await app.until(SETUP.pickDeck(0), "visible", true);
    await app.click(SETUP.pickDeck(0));
  }
  await app.click(SETUP.teamsStep);
  await app.click(SETUP.individual);
  await app.click(SETUP.confirmTeams);
  if (seconds !== null) {
    await app.click(SETUP.timingStep);
    await app.key("Ctrl+A");
    await app.type(SETUP.seconds, String(seconds));
  }
  await app.shot("control", "setup-ready");
  await app.click(SETUP.startGame);
  await app.until(LOBBY.screen, "visible", true);
}

const setUpRegularQuiz = (app, options = {}) => setUpGame(app, { ...options, type: "Regular Quiz" });

// Where students join, as they learn it in the room: the address from the projector's QR code and the lobby's PIN.
async function joinDetails(app) {
  await app.until("display:joinQR", "visible", true);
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

// Whether anything accepts a TCP connection at the address and port.
function listening(host, port) {
  return new Promise((resolve) => {
    const socket = net.connect({ host, port });
    socket.once("connect", () => { socket.destroy(); resolve(true); });
    socket.once("error", () => resolve(false));
  });
}

module.exports = { SETUP, LOBBY, setUpGame, setUpRegularQuiz, joinDetails, displaySettled, listening };
