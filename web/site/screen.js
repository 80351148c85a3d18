// What the page draws each frame: the camera image filling the screen (cropped, not stretched),
// sharp at the device's pixel ratio, and over it the scene, painted by the session page's painter
// (LedgerlensPainter, LedgerlensTimeline: classic scripts loaded before this module) from the
// frames the application records. The painter's units are the screen's CSS pixels; the world goes
// through the camera's pinhole and the crop; the scene's own UI keeps to the screen's edges.

export class Screen {
  // `kit`: the painter's kit (the site's faces/kit.json).
  constructor(canvas, kit) {
    this.canvas = canvas;
    this.painter = LedgerlensPainter.create(canvas, kit);
    this.design = kit.screen;
    this.scene = new LedgerlensTimeline.LiveState();
    this.crop = { scale: 1, left: 0, top: 0 };
  }

  // Where a point of the screen (CSS pixels) falls in the camera image.
  toCamera(clientX, clientY) {
    const { scale, left, top } = this.crop;
    return [(clientX - left) / scale, (clientY - top) / scale];
  }

  // The id of the drawn control on top at a point of the screen, or null.
  controlAt(clientX, clientY) {
    const controls = this.painter.drawnControls();
    for (let i = controls.length - 1; i >= 0; --i) {
      if (inside(controls[i].corners, clientX, clientY)) return controls[i].id;
    }
    return null;
  }

  // What the last draw put on the screen, in CSS pixels: the painter's texts and controls.
  drawn() {
    return { texts: this.painter.drawnTexts(), controls: this.painter.drawnControls() };
  }

  // Paints the camera image and the scene after `frames` (the recorded frames run since the last
  // draw); `lens` is the camera's pinhole, [fx, fy, cx, cy, skew] in camera pixels.
  draw(video, frames, lens, tracked) {
    for (const frame of frames) this.scene.apply(frame);
    const ratio = window.devicePixelRatio || 1;
    const width = window.innerWidth, height = window.innerHeight;
    if (this.canvas.width !== Math.round(width * ratio) || this.canvas.height !== Math.round(height * ratio)) {
      this.canvas.width = Math.round(width * ratio);
      this.canvas.height = Math.round(height * ratio);
    }
    const scale = Math.max(width / video.videoWidth, height / video.videoHeight);
    const left = (width - video.videoWidth * scale) / 2;
    const top = (height - video.videoHeight * scale) / 2;
    this.crop = { scale, left, top };
    const [fx, fy, cx, cy, skew] = lens;
    // The scene's UI is laid out for a 1280 x 720 screen; here it takes the scale that puts 720 of
    // its units across the shorter side, so that a phone held upright or across shows it alike.
    const ui = Math.min(width, height) / Math.min(...this.design);
    const toScreen = (x, y) => [left + x * scale, top + y * scale];
    this.painter.render(this.scene.state, [], {
      size: [width, height],
      project: ([x, y, z]) => toScreen((fx * x - skew * y) / z + cx, cy - (fy * y) / z),
      focal: fy * scale,
      screenScale: ui,
      backdrop: (context) => {
        context.drawImage(video, left * ratio, top * ratio, video.videoWidth * scale * ratio, video.videoHeight * scale * ratio);
        outline(context, tracked, (x, y) => toScreen(x, y).map((v) => v * ratio), ratio);
      },
    });
  }
}

// A faint line round each tracked item, so that the user sees what the camera follows.
function outline(context, tracked, toCanvas, ratio) {
  context.lineWidth = 2 * ratio;
  context.strokeStyle = 'rgba(80, 220, 120, 0.6)';
  for (const { corners } of tracked) {
    context.beginPath();
    corners.map(([x, y]) => toCanvas(x, y)).forEach(([x, y], i) => (i ? context.lineTo(x, y) : context.moveTo(x, y)));
    context.closePath();
    context.stroke();
  }
}

// Whether (x, y) lies in the convex quad `corners`, taken in order round it.
function inside(corners, x, y) {
  let sign = 0;
  for (let i = 0; i < corners.length; ++i) {
    const [ax, ay] = corners[i];
    const [bx, by] = corners[(i + 1) % corners.length];
    const cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    if (cross === 0) continue;
    if (sign === 0) sign = Math.sign(cross);
    else if (Math.sign(cross) !== sign) return false;
  }
  return true;
}
