// The session page's timeline: rebuilds the scene's state at any frame of a recorded session,
// which holds per frame only what changed (nodes' local poses and drawing data, the drawing
// order, the printed items the camera sees), from the nearest snapshot; or follows a live one
// frame by frame (LiveState).
const LedgerlensTimeline = (() => {
  'use strict';

  const SNAPSHOT_EVERY = 24;

  // --- the timeline ----------------------------------------------------------------------------

  function emptyState() {
    return { index: -1, t: 0, nodes: new Map(), order: [], seen: {}, cam: null, lang: '' };
  }

  function cloneState(s) {
    const nodes = new Map();
    for (const [id, node] of s.nodes) nodes.set(id, Object.assign({}, node));
    return { index: s.index, t: s.t, nodes, order: s.order, seen: Object.assign({}, s.seen), cam: s.cam, lang: s.lang };
  }

  function applyFrame(s, frame, index) {
    s.index = index;
    s.t = frame.t;
    if (frame.n) for (const id in frame.n) s.nodes.set(Number(id), { id: Number(id), name: frame.n[id] });
    if (frame.d) {
      for (const id in frame.d) {
        const node = s.nodes.get(Number(id));
        const changes = frame.d[id];
        for (const key in changes) {
          if (key === 'm') node.M = (node.M || []).concat(changes.m);
          else if (key === 'p' || key === 'q' || key === 's') node[key.toUpperCase() + 'L'] = changes[key];
          else node[key] = changes[key];
        }
      }
    }
    if (frame.o) s.order = frame.o;
    if (frame.k) {
      for (const name in frame.k) {
        if (frame.k[name] === 0) delete s.seen[name];
        else s.seen[name] = frame.k[name];
      }
    }
    if (frame.cam) s.cam = frame.cam;
    if (frame.lang) s.lang = frame.lang;
  }

  class Timeline {
    constructor(session) {
      this.session = session;
      this.frames = session.frames;
      this.snapshots = [];
      const s = emptyState();
      this.frames.forEach((frame, i) => {
        if (i % SNAPSHOT_EVERY === 0) this.snapshots.push(cloneState(s));
        applyFrame(s, frame, i);
      });
      this.current = null;
    }
    get length() { return this.frames.length; }
    // The state after frame i.
    stateAt(i) {
      i = Math.max(0, Math.min(this.frames.length - 1, i));
      let s = this.current;
      if (!s || s.index > i || i - s.index > SNAPSHOT_EVERY) {
        s = cloneState(this.snapshots[Math.floor(i / SNAPSHOT_EVERY)]);
      }
      for (let j = s.index + 1; j <= i; ++j) applyFrame(s, this.frames[j], j);
      this.current = s;
      return s;
    }
    // The last frame whose time is at most t (the first one before it).
    frameAt(t) {
      let lo = 0, hi = this.frames.length - 1;
      if (t < this.frames[0].t) return 0;
      while (lo < hi) {
        const mid = (lo + hi + 1) >> 1;
        if (this.frames[mid].t <= t + 1e-6) lo = mid;
        else hi = mid - 1;
      }
      return lo;
    }
  }

  // The state of a scene whose frames arrive one by one, as a live camera runs them: each frame
  // builds on the one before, and nothing is kept to go back to.
  class LiveState {
    constructor() {
      this.state = emptyState();
    }
    apply(frame) {
      applyFrame(this.state, frame, this.state.index + 1);
    }
  }

  return { Timeline, LiveState };
})();
