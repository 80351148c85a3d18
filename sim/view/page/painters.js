// The session page's painter: paints one state of the scene (its nodes with their poses, drawing
// data and the places the layout gave them, the printed items the camera sees, the main camera)
// on a canvas: the printed items first, as the camera sees them, then the application's content,
// then the screen's own UI. World poses are composed as the engine does (position, rotation, then
// the product of local scales) and projected through the main camera (a pinhole at its pose,
// looking along +Z with Y up). It knows nothing of how a recording stores its frames.
const LedgerlensPainter = (() => {
  'use strict';

  const NEAR = 0.01;  // metres in front of the camera below which nothing is drawn
  const FONT = 'system-ui, -apple-system, "Segoe UI", "Noto Sans", "DejaVu Sans", "Liberation Sans", Arial, sans-serif';

  // A painter on `canvas` for a screen of screen[0] x screen[1] pixels, the printed items and the
  // pictures' artwork.
  function create(canvas, { screen, items: itemList, art }) {
    const [W, H] = screen;
    const items = new Map(itemList.map((item) => [item.name, item]));

    // --- math ------------------------------------------------------------------------------------

    const qmul = (a, b) => [
      a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
      a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
      a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
      a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2],
    ];
    const qconj = (q) => [-q[0], -q[1], -q[2], q[3]];
    const qrot = (q, v) => {
      const [x, y, z, w] = q;
      const tx = 2 * (y * v[2] - z * v[1]);
      const ty = 2 * (z * v[0] - x * v[2]);
      const tz = 2 * (x * v[1] - y * v[0]);
      return [v[0] + w * tx + (y * tz - z * ty), v[1] + w * ty + (z * tx - x * tz), v[2] + w * tz + (x * ty - y * tx)];
    };
    const add = (a, b) => [a[0] + b[0], a[1] + b[1], a[2] + b[2]];
    const sub = (a, b) => [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
    const mul = (a, b) => [a[0] * b[0], a[1] * b[1], a[2] * b[2]];
    const times = (a, k) => [a[0] * k, a[1] * k, a[2] * k];
    const compose = (parent, local) => ({
      p: add(parent.p, qrot(parent.q, mul(parent.s, local.p))),
      q: qmul(parent.q, local.q),
      s: mul(parent.s, local.s),
    });
    const IDENTITY = { p: [0, 0, 0], q: [0, 0, 0, 1], s: [1, 1, 1] };
    const near = (a, b, eps) => Math.abs(a - b) <= eps;

    // --- colours ---------------------------------------------------------------------------------

    const colourCache = new Map();
    function parseColour(css) {
      if (colourCache.has(css)) return colourCache.get(css);
      let c = [1, 1, 1, 1];
      const hex = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(css || '');
      const rgba = /^rgba?\(([^)]*)\)$/i.exec(css || '');
      if (hex) c = [parseInt(hex[1], 16) / 255, parseInt(hex[2], 16) / 255, parseInt(hex[3], 16) / 255, 1];
      else if (rgba) {
        const parts = rgba[1].split(',').map(Number);
        c = [parts[0] / 255, parts[1] / 255, parts[2] / 255, parts.length > 3 ? parts[3] : 1];
      }
      colourCache.set(css, c);
      return c;
    }
    const tinted = (c, tint) => (tint ? [c[0] * tint[0], c[1] * tint[1], c[2] * tint[2], c[3] * tint[3]] : c);
    const css = (c, alpha = 1) => {
      const k = (v) => Math.round(Math.max(0, Math.min(1, v)) * 255);
      return `rgba(${k(c[0])},${k(c[1])},${k(c[2])},${Math.max(0, Math.min(1, c[3] * alpha)).toFixed(3)})`;
    };

    // --- printed faces ---------------------------------------------------------------------------

    const PX_PER_MM = 6;
    const faces = new Map();

    const words = (tag) => tag.replace(/([a-z])([A-Z0-9])/g, '$1 $2').replace(/([0-9])([A-Z])/g, '$1 $2')
      .replace(/^./, (c) => c.toUpperCase()).replace(/ ([A-Z])(?=[a-z])/g, (m, c) => ' ' + c.toLowerCase());

    function roundRect(ctx, x, y, w, h, r) {
      r = Math.max(0, Math.min(r, w / 2, h / 2));
      ctx.beginPath();
      ctx.moveTo(x + r, y);
      ctx.arcTo(x + w, y, x + w, y + h, r);
      ctx.arcTo(x + w, y + h, x, y + h, r);
      ctx.arcTo(x, y + h, x, y, r);
      ctx.arcTo(x, y, x + w, y, r);
      ctx.closePath();
    }

    // A caption centred on (x, y), kept within maxWidth when one is given; the alignment is put back
    // to the left, which the rest of the painter assumes.
    function centredText(ctx, text, x, y, maxWidth) {
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      if (maxWidth === undefined) ctx.fillText(text, x, y);
      else ctx.fillText(text, x, y, maxWidth);
      ctx.textAlign = 'left';
    }

    function drawQr(ctx, matrix, x, y, size) {
      const n = matrix.length + 8;  // four modules of quiet zone each side
      const m = size / n;
      ctx.fillStyle = '#ffffff';
      ctx.fillRect(x, y, size, size);
      ctx.fillStyle = '#111111';
      for (let r = 0; r < matrix.length; ++r) {
        const row = matrix[r];
        for (let c = 0; c < row.length; ++c) {
          if (row[c] === '1') ctx.fillRect(x + (c + 4) * m, y + (r + 4) * m, m + 0.02, m + 0.02);
        }
      }
    }

    // What a field carries in print: the item's own number, the cards it uses; other fields are
    // filled in by hand and printed empty.
    function printedValue(item, tag) {
      const uses = item.uses || [];
      switch (tag) {
        case 'TransactionNumber':
        case 'ContractNumber': return item.name;
        case 'ContractAndTransactionNumber': return item.name + ' / T-__';
        case 'UsingTransaction1': return uses[0] || '';
        case 'UsingTransaction2': return uses[1] || '';
        case 'UsingContract': return uses[2] || '';
        case 'UsingHistory': return uses.join('  ');
        default: return '';
      }
    }

    function faceOf(name) {
      if (faces.has(name)) return faces.get(name);
      const item = items.get(name);
      if (!item) return null;
      const [wmm, hmm] = item.size;
      const canvas = document.createElement('canvas');
      canvas.width = Math.round(wmm * PX_PER_MM);
      canvas.height = Math.round(hmm * PX_PER_MM);
      const ctx = canvas.getContext('2d');
      ctx.scale(PX_PER_MM, PX_PER_MM);
      const paper = { transaction: '#fff8ea', contract: '#eef4ff', page: '#fbfbf4', board: '#f1f6ea', requirement: '#fff3f0' };
      const ink = { transaction: '#7a4a22', contract: '#2d4f7a', page: '#3d4a3a', board: '#2e5a34', requirement: '#8a3a2a' };
      const inkColour = ink[item.kind] || '#333';
      ctx.fillStyle = paper[item.kind] || '#ffffff';
      roundRect(ctx, 0, 0, wmm, hmm, Math.min(wmm, hmm) * 0.05);
      ctx.fill();
      ctx.strokeStyle = inkColour;
      ctx.lineWidth = 0.6;
      roundRect(ctx, 0.8, 0.8, wmm - 1.6, hmm - 1.6, Math.min(wmm, hmm) * 0.04);
      ctx.stroke();
      ctx.textBaseline = 'top';
      for (const [tag, x, y, w, h] of item.areas) {
        ctx.strokeStyle = inkColour;
        ctx.globalAlpha = 0.7;
        ctx.lineWidth = 0.25;
        ctx.strokeRect(x, y, w, h);
        ctx.globalAlpha = 1;
        ctx.fillStyle = inkColour;
        const caption = Math.min(2.2, h * 0.28);
        ctx.font = `${caption}px ${FONT}`;
        ctx.fillText(words(tag), x + 0.8, y + 0.6, w - 1.6);
        const value = printedValue(item, tag);
        if (value) {
          const size = Math.min(h * 0.45, 5.5);
          ctx.font = `bold ${size}px ${FONT}`;
          ctx.textBaseline = 'alphabetic';
          ctx.fillText(value, x + 1, y + h - Math.max(0.8, h * 0.15), w - 2);
          ctx.textBaseline = 'top';
        } else if (item.kind !== 'page') {
          ctx.globalAlpha = 0.35;
          ctx.beginPath();
          ctx.moveTo(x + 1, y + h - 1.4);
          ctx.lineTo(x + w - 1, y + h - 1.4);
          ctx.stroke();
          ctx.globalAlpha = 1;
        }
      }
      if (item.kind === 'page') {
        ctx.globalAlpha = 0.3;
        ctx.lineWidth = 0.2;
        for (const [, x, y, w, h] of item.areas) {
          for (let row = y + 10; row < y + h; row += 10) {
            ctx.beginPath();
            ctx.moveTo(x, row);
            ctx.lineTo(x + w, row);
            ctx.stroke();
          }
        }
        ctx.globalAlpha = 1;
        ctx.font = `bold 5px ${FONT}`;
        ctx.fillStyle = inkColour;
        ctx.textBaseline = 'alphabetic';
        ctx.fillText('Registry  ' + item.name, 6, hmm - 2);
      }
      if (item.kind === 'board' || item.kind === 'requirement') {
        ctx.fillStyle = inkColour;
        ctx.font = `bold ${hmm * 0.09}px ${FONT}`;
        ctx.textBaseline = 'top';
        ctx.fillText(item.name.replace('-', ' ').replace('-Req', ' item'), wmm * 0.06, hmm * 0.06);
      }
      if (item.qrMatrix && item.qrRect) {
        // Where the item's layout prints it: a card's lower left corner, a board's lower right.
        const [x, y, size] = item.qrRect;
        drawQr(ctx, item.qrMatrix, x, y, size);
      }
      faces.set(name, canvas);
      return canvas;
    }

    // --- text ------------------------------------------------------------------------------------

    const measure = document.createElement('canvas').getContext('2d');
    const fitCache = new Map();

    function wrap(text, width, size) {
      measure.font = `${size}px ${FONT}`;
      const lines = [];
      for (const paragraph of String(text).split('\n')) {
        let line = '';
        for (const word of paragraph.split(/\s+/).filter(Boolean)) {
          const next = line ? line + ' ' + word : word;
          if (line && measure.measureText(next).width > width) {
            lines.push(line);
            line = word;
          } else {
            line = next;
          }
        }
        lines.push(line);
      }
      return lines;
    }

    // The largest font that fits the text in a box 1000 units wide: its size and lines.
    // The largest size at which the text, wrapped, fits a box 1000 design units wide, and never
    // below minSize: a text that does not fit at that size wraps and overflows its box.
    function fitText(text, aspect, maxSize, minSize = 8) {
      const key = text + '\u0000' + aspect.toFixed(2) + '\u0000' + maxSize + '\u0000' + minSize.toFixed(1);
      if (fitCache.has(key)) return fitCache.get(key);
      const width = 1000, height = 1000 * aspect;
      let lo = minSize, hi = Math.max(minSize, Math.min(maxSize, height));
      let best = { size: lo, lines: wrap(text, width * 0.92, lo) };
      for (let i = 0; i < 14; ++i) {
        const size = (lo + hi) / 2;
        const lines = wrap(text, width * 0.92, size);
        const widest = Math.max(...lines.map((l) => measure.measureText(l).width));
        if (lines.length * size * 1.22 <= height * 0.92 && widest <= width * 0.96) {
          best = { size, lines };
          lo = size;
        } else {
          hi = size;
        }
      }
      fitCache.set(key, best);
      return best;
    }

    // --- the scene -------------------------------------------------------------------------------

    const styleOf = (node) => {
      const picture = node.I !== undefined ? node.I : node.S;
      if (picture === undefined) return null;
      if (items.has(picture)) return 'face';
      if (picture === '') return 'none';
      return art[picture] ? art[picture].style : 'unknown';
    };
    const artOf = (node) => art[node.I !== undefined ? node.I : node.S] || null;
    const pivotOf = (node) => (artOf(node) ? artOf(node).pivot : [0.5, 0.5]);
    const localPose = (node) => ({ p: node.PL || [0, 0, 0], q: node.QL || [0, 0, 0, 1], s: node.SL || [1, 1, 1] });
    const hasPicture = (node) => node.I !== undefined || node.S !== undefined;
    // The root of the recorded tree a node stands in.
    const rootOf = (s, node) => {
      let root = node;
      while (root.P >= 0 && s.nodes.get(root.P)) root = s.nodes.get(root.P);
      return root;
    };

    // The place the recording's layout gives a node the scene places nowhere of its own:
    // {x, y, w, h, anchor, share} in its parent's units (w 0: its own box), {hidden: true}, or
    // none. On the screen, `anchor` is the point of the W x H screen the place is measured from and
    // `share` the fractions of the screen's width and height that point stands at.
    function placeOf(node) {
      if (node.L === undefined || node.L === null) return undefined;
      if (node.L === 0) return { hidden: true };
      const [x, y, w, h, ax, ay, fx, fy] = node.L;
      return { x, y, w, h, anchor: ax !== undefined ? [ax, ay] : undefined, share: fx !== undefined ? [fx, fy] : [0.5, 0.5] };
    }

    // --- drawing ---------------------------------------------------------------------------------

    const ctx = canvas.getContext('2d');
    let drawnTexts = [];
    const READABLE_PX = 10;  // the smallest letters of a text drawn alone, in pixels of the screen
    let drawnStates = [];

    // The main camera: a pinhole of the scene's field of view on the screen, or on a live camera
    // the lens the live view gives (a point in the camera's frame, Y up, to the painter's units).
    function camera(s) {
      const cam = s.cam || [60, 0, 0, 0, 0, 0, 0, 1];
      const f = live ? live.focal : (H / 2) / Math.tan((cam[0] * Math.PI) / 360);
      const position = [cam[1], cam[2], cam[3]];
      const inverse = qconj([cam[4], cam[5], cam[6], cam[7]]);
      return {
        f,
        depth: (p) => qrot(inverse, sub(p, position))[2],
        project(p) {
          const c = qrot(inverse, sub(p, position));
          if (c[2] <= NEAR) return null;
          if (live) return live.project(c).concat(c[2]);
          return [W / 2 + (f * c[0]) / c[2], H / 2 - (f * c[1]) / c[2], c[2]];
        },
      };
    }

    // The screen the scene's own UI stands on, in its units: W x H on the session page; on a live
    // view its whole screen at the live view's scale, so that a phone held upright has a tall one.
    // Its UI keeps to the edges and the centre it is anchored to (screenAnchor).
    const screenScale = () => (live ? live.screenScale : 1);
    const screenSize = () => (live ? [live.size[0] / live.screenScale, live.size[1] / live.screenScale] : [W, H]);
    const onScreen = (x, y) => [screenScale() * x, screenScale() * y];

    // Points of a box (its design units) where transform `t` puts them on the screen.
    const through = (t, points) => points.map(([u, v]) => [t.m[0] * u + t.m[2] * v + t.m[4], t.m[1] * u + t.m[3] * v + t.m[5]]);

    // The canvas transform that draws a box of w x h node units with its pivot at the node's
    // origin, in design units 1000 wide (y down); null when it cannot be seen.
    function boxTransform(view, pose, screen, w, h, pivot) {
      if (!(w > 0) || !(h > 0)) return null;
      let origin, jx, jy;
      if (screen) {
        const ex = qrot(pose.q, [pose.s[0], 0, 0]);
        const ey = qrot(pose.q, [0, pose.s[1], 0]);
        const k = screenScale();
        origin = onScreen(screen[0] + pose.p[0], screen[1] - pose.p[1]);
        jx = [k * ex[0], -k * ex[1]];
        jy = [k * ey[0], -k * ey[1]];
      } else {
        const eps = Math.max(w, h) * 0.5;
        const o = view.project(pose.p);
        const ox = view.project(add(pose.p, times(qrot(pose.q, [pose.s[0], 0, 0]), eps)));
        const oy = view.project(add(pose.p, times(qrot(pose.q, [0, pose.s[1], 0]), eps)));
        if (!o || !ox || !oy) return null;
        origin = o;
        jx = [(ox[0] - o[0]) / eps, (ox[1] - o[1]) / eps];
        jy = [(oy[0] - o[0]) / eps, (oy[1] - o[1]) / eps];
      }
      if (Math.hypot(...jx) * w < 0.05 || Math.hypot(...jy) * h < 0.05) return null;
      const k = 1000 / w;
      const [px, py] = pivot;
      const e = origin[0] - jx[0] * px * w + jy[0] * py * h;
      const f = origin[1] - jx[1] * px * w + jy[1] * py * h;
      return { m: [jx[0] / k, jx[1] / k, -jy[0] / k, -jy[1] / k, e, f], bw: 1000, bh: (1000 * h) / w };
    }

    // Where a node of the screen's UI is anchored: the point the layout placed it from, else its
    // picture's anchor (a share of the screen and an offset), else the screen's centre. The layout
    // worked on the W x H screen: on another, its point keeps its offset from the share it was at.
    function screenAnchor(s, node, slot) {
      const [sw, sh] = screenSize();
      if (slot && slot.anchor) return [slot.anchor[0] + slot.share[0] * (sw - W), slot.anchor[1] + slot.share[1] * (sh - H)];
      for (let n = node; n; n = n.P >= 0 ? s.nodes.get(n.P) : null) {
        const a = artOf(n);
        if (a && a.screen) return [a.screen[0] * sw + a.screen[2], a.screen[1] * sh + a.screen[3]];
      }
      return [sw / 2, sh / 2];
    }

    function applyTransform(t) {
      ctx.setTransform(scaleX * t.m[0], scaleX * t.m[1], scaleX * t.m[2], scaleX * t.m[3], scaleX * t.m[4], scaleX * t.m[5]);
    }

    // options.readable: the text stands in a box of its own, with nothing beside it, so its letters
    // never shrink below READABLE_PX on the screen (once the box itself is that tall): it wraps and
    // grows past its box instead.
    function drawText(text, t, colour, alpha, node, options = {}) {
      if (!text || alpha <= 0.003) return;
      const perUnit = Math.hypot(t.m[2], t.m[3]);  // screen pixels per design unit, across the lines
      // Rounded up to a tenth, so that fitted sizes are cached per tenth and never fall short.
      const readable = options.readable && perUnit * t.bh >= READABLE_PX ? Math.ceil((READABLE_PX / perUnit) * 10) / 10 : 8;
      const fit = fitText(text, t.bh / t.bw, Math.max(options.maxSize || 260, readable), readable);
      applyTransform(t);
      ctx.globalAlpha = Math.min(1, alpha);
      ctx.fillStyle = css(colour);
      ctx.font = `${options.bold ? 'bold ' : ''}${fit.size}px ${FONT}`;
      ctx.textAlign = options.left ? 'left' : 'center';
      ctx.textBaseline = 'middle';
      const lineH = fit.size * 1.22;
      const top = t.bh / 2 - (fit.lines.length * lineH) / 2 + lineH / 2;
      fit.lines.forEach((line, i) => ctx.fillText(line, options.left ? t.bw * 0.04 : t.bw / 2, top + i * lineH));
      ctx.textAlign = 'left';
      // Where it landed on the screen, for whoever asks the page what it shows.
      const corners = through(t, [[0, 0], [t.bw, 0], [0, t.bh], [t.bw, t.bh]]);
      const xs = corners.map((c) => c[0]), ys = corners.map((c) => c[1]);
      // The letters' size on the screen, and the box the lines' ink takes there.
      const size = fit.size * Math.hypot(t.m[2], t.m[3]);
      const inkW = Math.max(...fit.lines.map((line) => ctx.measureText(line).width));
      const inkH = fit.lines.length * lineH;
      const inkLeft = options.left ? t.bw * 0.04 : t.bw / 2 - inkW / 2, inkTop = t.bh / 2 - inkH / 2;
      const ink = through(t, [[inkLeft, inkTop], [inkLeft + inkW, inkTop], [inkLeft, inkTop + inkH], [inkLeft + inkW, inkTop + inkH]]);
      const ix = ink.map((c) => c[0]), iy = ink.map((c) => c[1]);
      drawnTexts.push({ text, alpha: Math.min(1, alpha), node: node.name, x: Math.min(...xs), y: Math.min(...ys), w: Math.max(...xs) - Math.min(...xs), h: Math.max(...ys) - Math.min(...ys),
        size, alone: Boolean(options.readable), group: options.group, ink: { x: Math.min(...ix), y: Math.min(...iy), w: Math.max(...ix) - Math.min(...ix), h: Math.max(...iy) - Math.min(...iy) } });
    }

    function qrOfNode(s, node) {
      const root = rootOf(s, node);
      const item = items.get(root.name);
      if (item && item.qrMatrix) return item.qrMatrix;
      for (const i of items.values()) if (i.qrMatrix) return i.qrMatrix;
      return null;
    }

    function drawPicture(s, node, t, time) {
      const style = styleOf(node);
      const a = artOf(node) || {};
      const tint = node.c || [1, 1, 1, 1];
      const alpha = tint[3];
      if (alpha <= 0.003 || style === 'none') return;
      const fill = tinted(parseColour(a.fill || '#ffffff'), tint);
      const ink = tinted(parseColour(a.ink || '#222222'), [tint[0], tint[1], tint[2], 1]);
      const { bw, bh } = t;
      const fillAmount = node.F === undefined ? 1 : node.F;
      applyTransform(t);
      ctx.globalAlpha = 1;
      ctx.lineJoin = 'round';
      const u = Math.min(bw, bh);
      switch (style) {
        case 'face': {
          const face = faceOf(node.I !== undefined ? node.I : node.S);
          const k = Math.min(bw / face.width, bh / face.height);
          const fw = face.width * k, fh = face.height * k;
          ctx.globalAlpha = alpha;
          ctx.drawImage(face, (bw - fw) / 2, (bh - fh) / 2, fw, fh);
          ctx.strokeStyle = 'rgba(77,163,255,0.9)';
          ctx.lineWidth = u * 0.012;
          roundRect(ctx, (bw - fw) / 2, (bh - fh) / 2, fw, fh, u * 0.04);
          ctx.stroke();
          break;
        }
        case 'glow': {
          const pulse = node.A ? 0.6 + 0.4 * Math.sin(time * Math.PI) : 1;
          ctx.strokeStyle = css(fill, pulse);
          ctx.shadowColor = css(fill, pulse);
          ctx.shadowBlur = 18;
          ctx.lineWidth = u * 0.03;
          roundRect(ctx, -u * 0.03, -u * 0.03, bw + u * 0.06, bh + u * 0.06, u * 0.06);
          ctx.stroke();
          ctx.shadowBlur = 0;
          break;
        }
        case 'rect':
          ctx.fillStyle = css(fill);
          ctx.fillRect(0, 0, bw * fillAmount, bh);
          break;
        case 'panel':
          ctx.shadowColor = 'rgba(0,0,0,0.35)';
          ctx.shadowBlur = 12;
          ctx.fillStyle = css(fill);
          roundRect(ctx, 0, 0, bw, bh, u * 0.08);
          ctx.fill();
          ctx.shadowBlur = 0;
          ctx.strokeStyle = css(ink, alpha * 0.6);
          ctx.lineWidth = u * 0.02;
          ctx.stroke();
          break;
        case 'arrow': {
          const len = bw * fillAmount;
          if (len <= 0) break;
          ctx.strokeStyle = css(fill);
          ctx.fillStyle = css(fill);
          ctx.lineWidth = bh * 0.35;
          ctx.beginPath();
          ctx.moveTo(0, bh / 2);
          ctx.lineTo(Math.max(0, len - bh), bh / 2);
          ctx.stroke();
          ctx.beginPath();
          ctx.moveTo(len, bh / 2);
          ctx.lineTo(len - bh * 1.2, 0);
          ctx.lineTo(len - bh * 1.2, bh);
          ctx.closePath();
          ctx.fill();
          break;
        }
        case 'qrbutton':
          ctx.fillStyle = css(fill);
          roundRect(ctx, 0, 0, bw, bh, u * 0.12);
          ctx.fill();
          ctx.strokeStyle = css(ink, alpha);
          ctx.lineWidth = u * 0.06;
          ctx.setLineDash([u * 0.12, u * 0.08]);
          ctx.stroke();
          ctx.setLineDash([]);
          ctx.fillStyle = css(ink, alpha);
          ctx.beginPath();
          ctx.arc(bw * 0.85, bh * 0.15, u * 0.17, 0, Math.PI * 2);
          ctx.fill();
          ctx.fillStyle = css([1, 1, 1, 1], alpha);
          ctx.font = `bold ${u * 0.26}px ${FONT}`;
          centredText(ctx, a.caption || '?', bw * 0.85, bh * 0.16);
          break;
        case 'coin':
          ctx.fillStyle = css(fill);
          ctx.beginPath();
          ctx.ellipse(bw / 2, bh / 2, bw * 0.48, bh * 0.48, 0, 0, Math.PI * 2);
          ctx.fill();
          ctx.strokeStyle = css(ink, alpha);
          ctx.lineWidth = u * 0.07;
          ctx.stroke();
          ctx.fillStyle = css(ink, alpha);
          ctx.font = `bold ${u * 0.5}px ${FONT}`;
          centredText(ctx, a.caption || '', bw / 2, bh / 2);
          break;
        case 'character':
        case 'owner': {
          ctx.fillStyle = css(fill);
          ctx.strokeStyle = css(ink, alpha);
          ctx.lineWidth = u * 0.04;
          ctx.beginPath();
          ctx.arc(bw / 2, bh * 0.26, Math.min(bw * 0.26, bh * 0.2), 0, Math.PI * 2);
          ctx.fill();
          ctx.stroke();
          roundRect(ctx, bw * 0.16, bh * 0.48, bw * 0.68, bh * 0.36, bw * 0.2);
          ctx.fill();
          ctx.stroke();
          ctx.fillStyle = css(ink, alpha);
          ctx.font = `bold ${Math.min(bh * 0.12, bw * 0.2)}px ${FONT}`;
          centredText(ctx, style === 'owner' ? node.name : a.caption || node.name, bw / 2, bh * 0.93, bw * 1.3);
          break;
        }
        case 'hand':
          ctx.fillStyle = css(fill);
          ctx.strokeStyle = css(ink, alpha);
          ctx.lineWidth = u * 0.05;
          roundRect(ctx, bw * 0.1, bh * 0.2, bw * 0.8, bh * 0.6, bh * 0.3);
          ctx.fill();
          ctx.stroke();
          ctx.fillStyle = css(ink, alpha);
          ctx.font = `${bh * 0.28}px ${FONT}`;
          centredText(ctx, a.caption || '', bw / 2, bh / 2);
          break;
        case 'button':
        case 'badge':
          ctx.fillStyle = css(fill);
          roundRect(ctx, 0, 0, bw, bh, bh * 0.5);
          ctx.fill();
          ctx.fillStyle = css(ink, alpha);
          ctx.font = `bold ${bh * 0.5}px ${FONT}`;
          centredText(ctx, a.caption || '', bw / 2, bh / 2, bw * 0.9);
          break;
        case 'board':
          ctx.fillStyle = css(fill);
          roundRect(ctx, 0, 0, bw, bh, u * 0.04);
          ctx.fill();
          ctx.strokeStyle = css(ink, alpha * 0.8);
          ctx.lineWidth = u * 0.008;
          ctx.setLineDash([u * 0.03, u * 0.02]);
          ctx.stroke();
          ctx.setLineDash([]);
          ctx.fillStyle = css(ink, alpha);
          ctx.font = `bold ${bh * 0.05}px ${FONT}`;
          ctx.textBaseline = 'top';
          ctx.fillText(a.caption || '', bw * 0.03, bh * 0.03);
          break;
        case 'checkbox': {
          const on = node.G && node.G[0] === 1;
          ctx.fillStyle = css(fill);
          ctx.strokeStyle = css(ink, alpha);
          ctx.lineWidth = bh * 0.1;
          roundRect(ctx, bh * 0.1, bh * 0.1, bh * 0.8, bh * 0.8, bh * 0.15);
          ctx.fill();
          ctx.stroke();
          if (on) {
            ctx.strokeStyle = css([0.15, 0.6, 0.3, 1], alpha);
            ctx.lineWidth = bh * 0.16;
            ctx.beginPath();
            ctx.moveTo(bh * 0.25, bh * 0.5);
            ctx.lineTo(bh * 0.45, bh * 0.72);
            ctx.lineTo(bh * 0.8, bh * 0.25);
            ctx.stroke();
          }
          break;
        }
        case 'qr': {
          const matrix = qrOfNode(s, node);
          ctx.globalAlpha = alpha;
          if (matrix) drawQr(ctx, matrix, 0, 0, u);
          if (a.caption) {
            ctx.fillStyle = '#ffd23f';
            ctx.strokeStyle = '#1e1e1e';
            ctx.lineWidth = u * 0.03;
            ctx.beginPath();
            ctx.arc(u / 2, u / 2, u * 0.18, 0, Math.PI * 2);
            ctx.fill();
            ctx.stroke();
            ctx.beginPath();
            ctx.arc(u / 2, u / 2, u * 0.1, 0.15 * Math.PI, 0.85 * Math.PI);
            ctx.stroke();
          }
          ctx.globalAlpha = 1;
          break;
        }
        case 'cardicon':
          ctx.fillStyle = css(fill);
          ctx.strokeStyle = css(ink, alpha);
          ctx.lineWidth = u * 0.05;
          roundRect(ctx, 0, 0, bw, bh, u * 0.1);
          ctx.fill();
          ctx.stroke();
          ctx.fillStyle = css(ink, alpha);
          ctx.font = `bold ${u * 0.3}px ${FONT}`;
          centredText(ctx, a.caption || '', bw / 2, bh / 2, bw * 0.9);
          break;
        case 'splash': {
          const g = ctx.createLinearGradient(0, 0, 0, bh);
          g.addColorStop(0, css(fill));
          g.addColorStop(1, css([fill[0] * 0.5, fill[1] * 0.5, fill[2] * 0.5, fill[3]]));
          ctx.fillStyle = g;
          ctx.fillRect(0, 0, bw, bh);
          ctx.fillStyle = css(ink, alpha);
          ctx.font = `bold ${bh * 0.12}px ${FONT}`;
          ctx.textAlign = 'center';
          ctx.textBaseline = 'middle';
          ctx.fillText(a.caption || '', bw / 2, bh * 0.45);
          const dots = Math.floor(time * 3) % 4;
          ctx.font = `${bh * 0.05}px ${FONT}`;
          ctx.fillText('\u2022 '.repeat(dots + 1).trim(), bw / 2, bh * 0.6);
          ctx.textAlign = 'left';
          break;
        }
        case 'hint': {
          ctx.strokeStyle = css(fill);
          ctx.lineWidth = u * 0.025;
          const c = u * 0.16, inset = u * 0.05;
          for (const [x, y, dx, dy] of [[inset, inset, 1, 1], [bw - inset, inset, -1, 1], [inset, bh * 0.72, 1, -1], [bw - inset, bh * 0.72, -1, -1]]) {
            ctx.beginPath();
            ctx.moveTo(x, y + dy * c);
            ctx.lineTo(x, y);
            ctx.lineTo(x + dx * c, y);
            ctx.stroke();
          }
          ctx.fillStyle = 'rgba(0,0,0,0.45)';
          roundRect(ctx, 0, bh * 0.8, bw, bh * 0.2, bh * 0.05);
          ctx.fill();
          ctx.fillStyle = css(ink, alpha);
          ctx.font = `${bh * 0.085}px ${FONT}`;
          centredText(ctx, a.caption || '', bw / 2, bh * 0.9, bw * 0.95);
          break;
        }
        case 'roundbutton':
          ctx.shadowColor = 'rgba(0,0,0,0.4)';
          ctx.shadowBlur = 8;
          ctx.fillStyle = css(fill);
          ctx.beginPath();
          ctx.arc(bw / 2, bh / 2, u * 0.48, 0, Math.PI * 2);
          ctx.fill();
          ctx.shadowBlur = 0;
          break;
        case 'globe':
          ctx.strokeStyle = css(ink, alpha);
          ctx.lineWidth = u * 0.07;
          ctx.beginPath();
          ctx.arc(bw / 2, bh / 2, u * 0.42, 0, Math.PI * 2);
          ctx.moveTo(bw / 2 - u * 0.42, bh / 2);
          ctx.lineTo(bw / 2 + u * 0.42, bh / 2);
          ctx.moveTo(bw / 2, bh / 2 - u * 0.42);
          ctx.lineTo(bw / 2, bh / 2 + u * 0.42);
          ctx.stroke();
          ctx.beginPath();
          ctx.ellipse(bw / 2, bh / 2, u * 0.18, u * 0.42, 0, 0, Math.PI * 2);
          ctx.stroke();
          break;
        case 'close':
          ctx.fillStyle = css(fill);
          ctx.beginPath();
          ctx.arc(bw / 2, bh / 2, u * 0.46, 0, Math.PI * 2);
          ctx.fill();
          ctx.strokeStyle = css(ink, alpha);
          ctx.lineWidth = u * 0.1;
          ctx.beginPath();
          ctx.moveTo(bw * 0.32, bh * 0.32);
          ctx.lineTo(bw * 0.68, bh * 0.68);
          ctx.moveTo(bw * 0.68, bh * 0.32);
          ctx.lineTo(bw * 0.32, bh * 0.68);
          ctx.stroke();
          break;
        default: {
          // A picture the artwork does not know: a box with its name.
          ctx.fillStyle = css(fill, 0.35);
          ctx.fillRect(0, 0, bw, bh);
          ctx.strokeStyle = css([0.3, 0.3, 0.3, alpha]);
          ctx.lineWidth = u * 0.03;
          ctx.setLineDash([u * 0.06, u * 0.04]);
          ctx.strokeRect(0, 0, bw, bh);
          ctx.setLineDash([]);
          ctx.fillStyle = css([0.2, 0.2, 0.2, alpha]);
          ctx.font = `${u * 0.16}px ${FONT}`;
          centredText(ctx, node.I !== undefined ? node.I : node.S, bw / 2, bh / 2, bw * 0.95);
        }
      }
      ctx.globalAlpha = 1;
    }

    function drawToggle(node, t) {
      const [on, interactable] = node.G;
      applyTransform(t);
      ctx.globalAlpha = interactable ? 1 : 0.55;
      const { bw, bh } = t;
      const h = Math.min(bh, bw * 0.5);
      const x = (bw - h * 2) / 2, y = (bh - h) / 2;
      ctx.fillStyle = on ? '#2f7de1' : '#9aa3b8';
      roundRect(ctx, x, y, h * 2, h, h / 2);
      ctx.fill();
      ctx.fillStyle = '#ffffff';
      ctx.beginPath();
      ctx.arc(on ? x + h * 1.5 : x + h * 0.5, y + h / 2, h * 0.4, 0, Math.PI * 2);
      ctx.fill();
      ctx.globalAlpha = 1;
    }

    function drawLine(view, node, pose, screen, scale) {
      const [world, width, r, g, b, a] = node.N;
      const flat = node.M || [];
      if (flat.length < 6 || a <= 0.003) return;
      const points = [];
      let depth = 0;
      for (let i = 0; i + 2 < flat.length; i += 3) {
        const local = [flat[i], flat[i + 1], flat[i + 2]];
        const p = world ? local : add(pose.p, qrot(pose.q, mul(pose.s, local)));
        if (screen) {
          points.push(onScreen(screen[0] + p[0], screen[1] - p[1]));
        } else {
          const q = view.project(p);
          if (!q) continue;
          depth = q[2];
          points.push(q);
        }
      }
      if (points.length < 2) return;
      const worldWidth = world ? width : width * Math.max(Math.abs(pose.s[0]), Math.abs(pose.s[1]));
      const px = Math.max(2, screen ? worldWidth * screenScale() : (view.f * worldWidth) / Math.max(depth, NEAR));
      ctx.setTransform(scale, 0, 0, scale, 0, 0);
      ctx.lineCap = 'round';
      ctx.lineJoin = 'round';
      ctx.beginPath();
      points.forEach(([x, y], i) => (i ? ctx.lineTo(x, y) : ctx.moveTo(x, y)));
      ctx.strokeStyle = `rgba(20,30,60,${0.45 * a})`;
      ctx.lineWidth = px + 2.5;
      ctx.stroke();
      ctx.strokeStyle = css([r, g, b, a]);
      ctx.lineWidth = px;
      ctx.stroke();
    }

    // The state an animator plays, as a small tag at a point of the screen; drawn only when the
    // viewer asks for them (the "animator states" box), as they would cover the scene's labels.
    let showStates = false;
    function drawStateTag(node, x, y) {
      ctx.setTransform(scaleX, 0, 0, scaleX, 0, 0);
      const size = 10;
      ctx.font = `bold ${size}px ${FONT}`;
      const text = '\u25b8 ' + node.A;
      const w = ctx.measureText(text).width + size;
      ctx.fillStyle = 'rgba(20,26,40,0.8)';
      roundRect(ctx, x - w / 2, y - size * 1.5, w, size * 1.5, size * 0.7);
      ctx.fill();
      ctx.fillStyle = '#ffd866';
      ctx.textBaseline = 'middle';
      ctx.textAlign = 'center';
      ctx.fillText(text, x, y - size * 0.72);
      ctx.textAlign = 'left';
      drawnStates.push({ node: node.name, state: node.A });
    }

    function drawBackground() {
      ctx.setTransform(scaleX, 0, 0, scaleX, 0, 0);
      const g = ctx.createRadialGradient(W / 2, H * 0.55, H * 0.1, W / 2, H * 0.55, W * 0.7);
      g.addColorStop(0, '#6b5a48');
      g.addColorStop(1, '#2f261d');
      ctx.fillStyle = g;
      ctx.fillRect(0, 0, W, H);
      ctx.globalAlpha = 0.06;
      ctx.fillStyle = '#000';
      for (let y = 0; y < H; y += 18) ctx.fillRect(0, y, W, 6);
      ctx.globalAlpha = 1;
    }

    let scaleX = 1;
    let live = null;  // the live view of the render under way, if any
    let drawnControls = [];

    // The box a node is drawn in, in its own units: its picture's or its text's, the one the layout
    // gives it, or else its parent's; undefined when it has none.
    function boxOf(s, node, slot) {
      if (hasPicture(node)) return node.Z;
      if (slot && slot.w) return [slot.w, slot.h];
      if (node.Z) return node.Z;
      const parent = node.P >= 0 ? s.nodes.get(node.P) : null;
      return parent && parent.Z ? parent.Z : undefined;
    }

    // A picture of the screen's UI as large as the W x H screen covers the whole screen, whatever
    // its shape (a splash, a blackout).
    const wholeScreen = (box) => (box && box[0] === W && box[1] === H ? screenSize() : box);

    // What a text belongs to, for whoever asks the page what it shows: the panel it stands in (a
    // dialog, a message), else its root (a board, a card's content), as "root name/node id".
    // With `outermost`, the panel furthest up instead: the one a node is kept on the screen with.
    const panelOf = (s, node, outermost = false) => {
      let found = null;
      for (let n = node; n; n = n.P >= 0 ? s.nodes.get(n.P) : null) {
        if (styleOf(n) !== 'panel') continue;
        found = n;
        if (!outermost) break;
      }
      return found;
    };
    const groupOf = (s, node) => {
      const root = rootOf(s, node);
      const panel = panelOf(s, node);
      return `${root.name}/${panel ? panel.id : root.id}`;
    };

    const isScreenNode = (s, node) => rootOf(s, node).u === 1;

    // A panel whose texts would be drawn with letters smaller than READABLE_PX grows about its
    // pivot, texts and all, until they are not: its texts keep their wrapping and only get larger.
    // The growth is reckoned at the panel's own scale 1, so a panel that opens from nothing still
    // grows out of nothing.
    function growPanels(s, view, poses, children, growth) {
      for (const id of s.order) {
        const panel = s.nodes.get(id);
        if (styleOf(panel) !== 'panel' || !panel.Z || !children.has(id)) continue;
        const own = Math.min(1, Math.abs(localPose(panel).s[1]));
        if (!(own > 1e-3)) continue;
        const smallest = smallestLetters(s, view, poses, children, id);
        const need = smallest < Infinity ? ((READABLE_PX * 1.01) / smallest) * own : 1;
        if (need > 1) growth.set(id, Math.min(need, 6));
      }
    }

    function childrenOf(s) {
      const children = new Map();
      for (const id of s.order) {
        const node = s.nodes.get(id);
        if (node.P < 0) continue;
        if (!children.has(node.P)) children.set(node.P, []);
        children.get(node.P).push(id);
      }
      return children;
    }

    // The letters of the smallest text under the panel `id`, in the painter's units, where the
    // poses put them; Infinity when it holds none.
    function smallestLetters(s, view, poses, children, id) {
      const screenPanel = isScreenNode(s, s.nodes.get(id));
      let smallest = Infinity;
      const pending = [...(children.get(id) || [])];
      while (pending.length) {
        const cid = pending.pop();
        pending.push(...(children.get(cid) || []));
        const node = s.nodes.get(cid);
        const slot = placeOf(node);
        if (!node.T || (slot && slot.hidden)) continue;
        const box = boxOf(s, node, slot);
        if (!box) continue;
        const screen = screenPanel ? screenAnchor(s, node, slot) : null;
        const t = boxTransform(view, poses.get(cid), screen, box[0], box[1], hasPicture(node) ? pivotOf(node) : [0.5, 0.5]);
        if (!t) continue;
        const button = node.B !== undefined && !hasPicture(node);
        const fit = fitText(node.T, t.bh / t.bw, button ? t.bh * 0.55 : 260);
        const size = fit.size * Math.hypot(t.m[2], t.m[3]);
        if (size > 0) smallest = Math.min(smallest, size);
      }
      return smallest;
    }

    // A panel of the world whose box leaves the screen is brought inside it with all it holds: drawn
    // facing the screen, at the size it has at its depth but no larger than KEPT_WIDTH of the
    // screen's width (of one no taller than wide, of KEPT_LANDSCAPE_WIDTH of it) nor KEPT_HEIGHT of
    // its height, and never with letters smaller than readable while the screen has room, the
    // nearest way inside a KEPT_MARGIN of the shorter side from the edges. A card held close under
    // the camera keeps its dialog in sight, readable, and the card itself below it. Panels inside
    // the screen are drawn where they are. Gives panel id -> the affine map [a, b, c, d, e, f] from
    // where things would be drawn to where they are (x' = a x + c y + e, y' = b x + d y + f). The
    // shares and the margin (of the screen's shorter side) are those of the camera overlay's rule
    // (sim/camera/panel_fit.h).
    const KEPT_MARGIN = 0.015, KEPT_WIDTH = 0.92, KEPT_HEIGHT = 0.5, KEPT_LANDSCAPE_WIDTH = 0.65;
    function keepPanelsOnScreen(s, view, poses, children, world) {
      const [sw, sh] = live ? live.size : [W, H];
      const margin = KEPT_MARGIN * Math.min(sw, sh);
      const kept = new Map();
      for (const g of world) {
        for (const id of g.ids) {
          const panel = s.nodes.get(id);
          if (styleOf(panel) !== 'panel' || panelOf(s, panel, true) !== panel) continue;
          const slot = placeOf(panel);
          if (slot && slot.hidden) continue;
          const box = boxOf(s, panel, slot);
          const pose = poses.get(id);
          const t = box && boxTransform(view, pose, null, box[0], box[1], pivotOf(panel));
          if (!t) continue;
          const [m0, m1, m2, m3, m4, m5] = t.m;
          const corners = through(t, [[0, 0], [t.bw, 0], [0, t.bh], [t.bw, t.bh]]);
          const xs = corners.map((c) => c[0]), ys = corners.map((c) => c[1]);
          if (Math.min(...xs) >= 0 && Math.min(...ys) >= 0 && Math.max(...xs) <= sw && Math.max(...ys) <= sh) continue;
          const det = m0 * m3 - m1 * m2;
          if (Math.abs(det) < 1e-12) continue;
          const depth = Math.max(view.depth(pose.p), NEAR);
          const wide = (view.f * box[0] * Math.abs(pose.s[0])) / depth;
          // Its letters scale with it: no smaller than readable, unless the screen is too small.
          const letters = smallestLetters(s, view, poses, children, id);
          const readable = letters < Infinity ? (Math.hypot(m2, m3) * READABLE_PX * 1.01) / letters : 0;
          const fits = Math.min(sw - 2 * margin, ((sh - 2 * margin) * t.bw) / t.bh) / t.bw;
          const share = Math.min(wide, KEPT_WIDTH * (sw < sh ? sw : sw * KEPT_LANDSCAPE_WIDTH), (KEPT_HEIGHT * sh * t.bw) / t.bh) / t.bw;
          const k = Math.min(fits, Math.max(share, readable));
          const clamp = (c, half, size) => Math.max(margin + half, Math.min(size - margin - half, c));
          const cx = clamp(m0 * t.bw / 2 + m2 * t.bh / 2 + m4, (k * t.bw) / 2, sw);
          const cy = clamp(m1 * t.bw / 2 + m3 * t.bh / 2 + m5, (k * t.bh) / 2, sh);
          // The panel's box as drawn now, [k, 0, 0, k, ex, ey], after the inverse of where it was.
          const ex = cx - (k * t.bw) / 2, ey = cy - (k * t.bh) / 2;
          const i0 = m3 / det, i1 = -m1 / det, i2 = -m2 / det, i3 = m0 / det;
          const i4 = -(i0 * m4 + i2 * m5), i5 = -(i1 * m4 + i3 * m5);
          kept.set(id, [k * i0, k * i1, k * i2, k * i3, k * i4 + ex, k * i5 + ey]);
        }
      }
      return kept;
    }

    const keptTransform = (t, [a, b, c, d, e, f]) => ({
      m: [a * t.m[0] + c * t.m[1], b * t.m[0] + d * t.m[1], a * t.m[2] + c * t.m[3], b * t.m[2] + d * t.m[3],
        a * t.m[4] + c * t.m[5] + e, b * t.m[4] + d * t.m[5] + f],
      bw: t.bw, bh: t.bh,
    });

    // Paints a state. `lines` are the transcript's lines, whose taps are drawn as rings. With
    // `liveView` the scene is painted over a live camera instead of the recorded printed items:
    //   size         the screen in the painter's units, [width, height] (the canvas is that many
    //                units across, at whatever pixel ratio)
    //   project      a point in the main camera's frame (metres, Y up, +Z ahead) to [x, y] on it
    //   focal        the lens' pixels per metre at one metre, for the width of lines
    //   screenScale  the painter's units to one unit of the scene's own UI, whose screen is
    //                size / screenScale of its units
    //   backdrop     draws the camera's picture, with the canvas' transform at identity
    function render(s, lines, liveView = null) {
      live = liveView;
      scaleX = canvas.width / (live ? live.size[0] : W);
      drawnTexts = [];
      drawnStates = [];
      drawnControls = [];
      const drawnAt = new Map();  // node id -> the centre of its box on the screen
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.clearRect(0, 0, canvas.width, canvas.height);
      if (live) live.backdrop(ctx);
      else drawBackground();
      const view = camera(s);

      // The camera's picture: each printed item it sees, at its pose, far ones first. A live
      // camera shows the items themselves.
      const seen = Object.entries(live ? {} : s.seen).map(([name, pose]) => ({ name, pose: { p: pose.slice(0, 3), q: pose.slice(3, 7), s: [1, 1, 1] } }))
        .filter((x) => items.has(x.name))
        .map((x) => Object.assign(x, { depth: view.depth(x.pose.p) }))
        .sort((a, b) => b.depth - a.depth);
      for (const { name, pose } of seen) {
        const item = items.get(name);
        const t = boxTransform(view, pose, null, item.size[0] / 1000, item.size[1] / 1000, [0.5, 0.5]);
        if (!t) continue;
        applyTransform(t);
        ctx.shadowColor = 'rgba(0,0,0,0.55)';
        ctx.shadowBlur = 14;
        ctx.shadowOffsetY = 4;
        ctx.drawImage(faceOf(name), 0, 0, t.bw, t.bh);
        ctx.shadowBlur = 0;
        ctx.shadowOffsetY = 0;
        // The camera's picture is a little duller than the application's drawing over it.
        ctx.fillStyle = 'rgba(60,45,30,0.18)';
        ctx.fillRect(0, 0, t.bw, t.bh);
      }

      // The application's content: parents come before their children in the order.
      const poses = new Map();
      const groups = [];
      const growth = new Map();  // panel id -> how much larger it is drawn than its art
      const pose = () => {
        for (const id of s.order) {
          const node = s.nodes.get(id);
          let local = localPose(node);
          const slot = placeOf(node);
          if (slot && !slot.hidden) {
            // A grown panel keeps clear of those the layout moved it away from: its offset grows too.
            const k = growth.get(id) || 1;
            local = Object.assign({}, local, { p: [local.p[0] + (slot.x - local.p[0]) * k, local.p[1] + (slot.y - local.p[1]) * k, local.p[2]] });
          }
          if (growth.has(id)) local = Object.assign({}, local, { s: times(local.s, growth.get(id)) });
          const parentPose = node.P >= 0 ? poses.get(node.P) : null;
          poses.set(id, parentPose ? compose(parentPose, local) : compose(IDENTITY, local));
        }
      };
      pose();
      for (const id of s.order) {
        const node = s.nodes.get(id);
        if (node.P < 0) groups.push({ root: node, ids: [] });
        groups[groups.length - 1].ids.push(id);
      }
      const children = childrenOf(s);  // node id -> its children's ids, in drawing order
      growPanels(s, view, poses, children, growth);
      if (growth.size) pose();
      for (const g of groups) {
        g.screen = g.root.u === 1;
        const depths = g.ids.filter((id) => hasPicture(s.nodes.get(id)) || s.nodes.get(id).T !== undefined).map((id) => view.depth(poses.get(id).p));
        g.depth = depths.length ? depths.reduce((x, y) => x + y, 0) / depths.length : 0;
      }
      const world = groups.filter((g) => !g.screen).sort((a, b) => b.depth - a.depth);
      const screens = groups.filter((g) => g.screen);
      const kept = keepPanelsOnScreen(s, view, poses, children, world);

      for (const g of world.concat(screens)) {
        // Panels and what they hold come last in a group of the world, so that nothing lying on a
        // board (a card, a character) covers a message's words. The screen's own panels keep the
        // scene's order: their controls lie over them.
        const inPanel = new Set(g.screen ? [] : g.ids.filter((id) => panelOf(s, s.nodes.get(id))));
        for (const id of g.ids.filter((i) => !inPanel.has(i)).concat(g.ids.filter((i) => inPanel.has(i)))) {
          const node = s.nodes.get(id);
          const slot = placeOf(node);
          if (slot && slot.hidden) continue;
          const pose = poses.get(id);
          const screen = g.screen ? screenAnchor(s, node, slot) : null;
          if (node.N) drawLine(view, node, pose, screen, scaleX);
          const picture = hasPicture(node);
          const box = g.screen ? wholeScreen(boxOf(s, node, slot)) : boxOf(s, node, slot);
          const tagged = showStates && node.A && (styleOf(node) === 'character' || (!picture && !g.screen));
          if (!box) {
            const at = tagged ? view.project(pose.p) : null;
            if (at) drawStateTag(node, at[0], at[1]);
            continue;
          }
          const pivot = picture ? pivotOf(node) : [0.5, 0.5];
          const placed = boxTransform(view, pose, screen, box[0], box[1], pivot);
          if (!placed) continue;
          const keptBy = kept.size && !g.screen ? panelOf(s, node, true) : null;
          const t = keptBy && kept.has(keptBy.id) ? keptTransform(placed, kept.get(keptBy.id)) : placed;
          if (node.B !== undefined || node.G) drawnControls.push({ id, node: node.name, corners: through(t, [[0, 0], [t.bw, 0], [t.bw, t.bh], [0, t.bh]]) });
          drawnAt.set(id, [t.m[4] + (t.m[0] * t.bw + t.m[2] * t.bh) / 2, t.m[5] + (t.m[1] * t.bw + t.m[3] * t.bh) / 2]);
          if (picture) drawPicture(s, node, t, s.t);
          if (node.G && !picture) drawToggle(node, t);
          if (node.T !== undefined) {
            const parent = node.P >= 0 ? s.nodes.get(node.P) : null;
            const tint = node.C || [1, 1, 1, 1];
            if (node.B !== undefined && !picture) {
              // A labelled button: a chip with its label.
              applyTransform(t);
              ctx.globalAlpha = tint[3] * (node.B ? 1 : 0.55);
              ctx.fillStyle = '#2f7de1';
              roundRect(ctx, 0, 0, t.bw, t.bh, t.bh * 0.5);
              ctx.fill();
              ctx.globalAlpha = 1;
              drawText(node.T, t, tinted([1, 1, 1, 1], tint), tint[3], node, { bold: true, maxSize: t.bh * 0.55, group: groupOf(s, node) });
            } else {
              const holder = picture ? node : parent && hasPicture(parent) && slot ? parent : picture ? node : null;
              const a = holder ? artOf(holder) : null;
              const base = parseColour(a ? a.ink : g.screen ? '#1e2433' : '#1e2433');
              const onCheckbox = parent && styleOf(parent) === 'checkbox';
              // A text in the box it was given alone (no picture, no place in a panel), or laid out
              // under a picture, may grow; a panel grows with its texts instead.
              const ownBox = !picture && ((!(slot && slot.w) && node.Z !== undefined) || (slot && slot.w && !panelOf(s, node)));
              drawText(node.T, t, tinted(base, tint), tint[3], node, { left: onCheckbox, readable: ownBox, group: groupOf(s, node) });
            }
          }
          if (tagged) drawStateTag(node, t.m[4] + t.m[0] * t.bw / 2, t.m[5] + t.m[1] * t.bw / 2);
        }
      }

      // Taps: a ring where the finger came down, for half a second.
      for (const line of lines) {
        if (!line.at || line.t > s.t + 1e-6 || s.t - line.t > 0.5) continue;
        const at = drawnAt.get(line.on) || (line.at[3] ? onScreen(screenSize()[0] / 2 + line.at[0], screenSize()[1] / 2 - line.at[1]) : view.project(line.at.slice(0, 3)));
        if (!at) continue;
        const k = (s.t - line.t) / 0.5;
        ctx.setTransform(scaleX, 0, 0, scaleX, 0, 0);
        ctx.strokeStyle = `rgba(255,255,255,${0.9 * (1 - k)})`;
        ctx.lineWidth = 3;
        ctx.beginPath();
        ctx.arc(at[0], at[1], 10 + 26 * k, 0, Math.PI * 2);
        ctx.stroke();
        ctx.fillStyle = `rgba(255,255,255,${0.35 * (1 - k)})`;
        ctx.fill();
      }
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      return seen.map((x) => x.name);
    }

    return {
      // Paints a state, on the session page or over a live camera (see render).
      render,
      // The texts drawn by the last render, with their alpha, letter size and place on the screen.
      drawnTexts: () => drawnTexts.map((t) => Object.assign({}, t)),
      // The animator states tagged by the last render.
      drawnStates: () => drawnStates.map((t) => Object.assign({}, t)),
      // The buttons and toggles the last render drew, in drawing order (the last on top): the
      // node's id and name and its box's corners (top-left, top-right, bottom-right, bottom-left).
      drawnControls: () => drawnControls.map((c) => ({ id: c.id, node: c.node, corners: c.corners.map((p) => p.slice()) })),
      setShowStates: (on) => { showStates = on; },
    };
  }

  return { create };
})();
