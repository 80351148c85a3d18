// The session page's controls: the recording's sessions, the transcript beside the screen, play
// and pause, single frames, speed and the scrubber; each frame is rebuilt by the timeline and
// painted by the painter.
(() => {
  'use strict';

  const recording = JSON.parse(document.getElementById('ll-recording').textContent);
  const [W, H] = recording.screen;
  const canvas = document.getElementById('screen');
  const painter = LedgerlensPainter.create(canvas, recording);
  const { Timeline } = LedgerlensTimeline;

  // --- the player ------------------------------------------------------------------------------

  const $ = (id) => document.getElementById(id);
  const playButton = $('play'), scrubber = $('scrubber'), speed = $('speed'), clock = $('clock');
  const logBox = $('log'), markers = $('markers'), status = $('status');
  const timelines = recording.sessions.map((s) => new Timeline(s));
  let timeline = null, session = null, frame = 0, playing = false, playTime = 0, lastTick = 0;
  let logRows = [], currentRow = -1;

  function selectSession(index) {
    timeline = timelines[index];
    session = recording.sessions[index];
    $('session-name').textContent = session.name;
    const result = $('result');
    if (session.result) {
      const r = session.result;
      result.textContent = `${r.passed} passed, ${r.failed} failed${r.stopped ? ' (stopped)' : ''}`;
      result.classList.toggle('failed', r.failed > 0 || r.stopped);
    } else {
      result.textContent = '';
    }
    scrubber.max = String(Math.max(0, timeline.length - 1));
    logBox.textContent = '';
    markers.textContent = '';
    const t0 = timeline.frames[0].t, t1 = timeline.frames[timeline.length - 1].t;
    logRows = session.lines.map((line, index) => {
      const row = document.createElement('div');
      row.className = `line ${line.k}`;
      row.dataset.t = String(line.t);
      const time = document.createElement('span');
      time.className = 'time';
      time.textContent = line.t.toFixed(2);
      const text = document.createElement('span');
      text.className = 'text';
      text.textContent = (line.l && line.k !== 'cmd' ? `line ${line.l}: ` : '') + line.x;
      row.append(time, text);
      row.title = line.l ? `${session.name}:${line.l}` : '';
      row.addEventListener('click', () => seekTime(line.t, index));
      logBox.append(row);
      if (line.k === 'cmd' || line.k === 'fail') {
        const mark = document.createElement('div');
        mark.className = 'marker' + (line.k === 'fail' ? ' fail' : line.x.startsWith('expect') ? ' check' : '');
        mark.style.left = `${t1 > t0 ? ((line.t - t0) / (t1 - t0)) * 100 : 0}%`;
        mark.title = `${line.t.toFixed(2)} s  ${line.x}`;
        mark.addEventListener('click', () => seekTime(line.t));
        markers.append(mark);
      }
      return row;
    });
    currentRow = -1;
    showFrame(0);
  }

  // The current line is the last one given by the frame's time, or the one clicked to get there.
  function updateLog(t, chosen) {
    let last = -1;
    for (let i = 0; i < logRows.length; ++i) if (session.lines[i].t <= t + 1e-6) last = i;
    if (chosen !== undefined && chosen <= last && timeline.frameAt(session.lines[chosen].t) === frame) last = chosen;
    if (last === currentRow) return;
    const from = Math.min(last, currentRow) + 1, to = Math.max(last, currentRow);
    for (let i = Math.max(0, from); i <= to && i < logRows.length; ++i) logRows[i].classList.toggle('past', i <= last);
    if (currentRow >= 0 && logRows[currentRow]) logRows[currentRow].classList.remove('current');
    currentRow = last;
    if (last >= 0) {
      logRows[last].classList.add('current');
      const row = logRows[last];
      const top = row.offsetTop - logBox.offsetTop;
      if (top < logBox.scrollTop || top + row.offsetHeight > logBox.scrollTop + logBox.clientHeight) {
        logBox.scrollTop = Math.max(0, top - logBox.clientHeight / 2);
      }
    }
  }

  function showFrame(i, chosenLine) {
    frame = Math.max(0, Math.min(timeline.length - 1, i));
    const s = timeline.stateAt(frame);
    const seen = painter.render(s, session.lines);
    scrubber.value = String(frame);
    clock.textContent = `${s.t.toFixed(3)} s \u00b7 frame ${frame + 1} / ${timeline.length}`;
    status.textContent = [s.lang ? `language: ${s.lang}` : '', seen.length ? `camera sees ${seen.join(', ')}` : 'camera sees no printed item'].filter(Boolean).join('  \u00b7  ');
    updateLog(s.t, chosenLine);
  }

  function seekTime(t, chosenLine) {
    pause();
    showFrame(timeline.frameAt(t), chosenLine);
  }

  function play() {
    if (frame >= timeline.length - 1) showFrame(0);
    playing = true;
    playTime = timeline.frames[frame].t;
    lastTick = performance.now();
    playButton.textContent = 'Pause';
    requestAnimationFrame(tick);
  }

  function pause() {
    playing = false;
    playButton.textContent = 'Play';
  }

  function tick(now) {
    if (!playing) return;
    playTime += ((now - lastTick) / 1000) * Number(speed.value);
    lastTick = now;
    const next = timeline.frameAt(playTime);
    if (next !== frame) showFrame(next);
    if (frame >= timeline.length - 1) {
      pause();
      return;
    }
    requestAnimationFrame(tick);
  }

  playButton.addEventListener('click', () => (playing ? pause() : play()));
  $('step').addEventListener('click', () => { pause(); showFrame(frame + 1); });
  $('step-back').addEventListener('click', () => { pause(); showFrame(frame - 1); });
  scrubber.addEventListener('input', () => { pause(); showFrame(Number(scrubber.value)); });
  speed.addEventListener('change', () => { playTime = timeline.frames[frame].t; });
  $('states').addEventListener('change', () => {
    painter.setShowStates($('states').checked);
    if (timeline) showFrame(frame);
  });
  document.addEventListener('keydown', (e) => {
    if (e.target && (e.target.tagName === 'SELECT' || e.target.tagName === 'INPUT') && e.key !== ' ') return;
    if (e.key === ' ') { e.preventDefault(); playing ? pause() : play(); }
    else if (e.key === 'ArrowRight') { pause(); showFrame(frame + 1); }
    else if (e.key === 'ArrowLeft') { pause(); showFrame(frame - 1); }
  });

  // A sharp picture at the size the screen is shown at.
  function resize() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(W, Math.round(canvas.clientWidth * ratio));
    if (canvas.width !== width) {
      canvas.width = width;
      canvas.height = Math.round((width * H) / W);
      if (timeline) showFrame(frame);
    }
  }
  window.addEventListener('resize', resize);

  if (recording.cut) {
    $('cut').textContent = recording.cut;
    $('cut').hidden = false;
  }
  if (recording.sessions.length > 1) {
    const select = $('session');
    recording.sessions.forEach((s, i) => select.append(new Option(s.name, String(i))));
    select.addEventListener('change', () => { pause(); selectSession(Number(select.value)); });
    $('session-choice').hidden = false;
  }
  if (!recording.sessions.length) {
    $('session-name').textContent = 'no session was played';
    return;
  }
  selectSession(0);
  resize();

  // What the page shows, for tests and for anyone at the console.
  window.ledgerlensView = {
    sessions: recording.sessions.map((s) => s.name),
    frameCount: () => timeline.length,
    frame: () => frame,
    time: () => timeline.frames[frame].t,
    language: () => timeline.stateAt(frame).lang,
    playing: () => playing,
    seekTime,
    seekFrame: (i) => { pause(); showFrame(i); },
    // The scene's texts drawn in the current frame, with their alpha and place on the 1280 x 720 screen.
    drawnTexts: painter.drawnTexts,
    // The animator states tagged on the screen (only while "animator states" is ticked).
    drawnStates: painter.drawnStates,
    seenItems: () => Object.keys(timeline.stateAt(frame).seen),
  };
})();
