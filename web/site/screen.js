// What the page draws each frame: the camera image filling the screen (cropped, not stretched),
// sharp at the device's pixel ratio, and over it what a painter gives. The painter here outlines
// the tracked items; the scene's own content is the shared painter's to draw through the same
// `paint(context, frame)` call, with `frame.toScreen` mapping camera pixels to the screen.

export function outlinePainter() {
  return {
    paint(context, frame) {
      context.lineWidth = 3 * frame.pixelRatio;
      context.strokeStyle = 'rgba(80, 220, 120, 0.9)';
      context.fillStyle = 'rgba(80, 220, 120, 0.9)';
      context.font = `${14 * frame.pixelRatio}px sans-serif`;
      for (const { item, corners } of frame.tracked) {
        const points = corners.map(([x, y]) => frame.toScreen(x, y));
        context.beginPath();
        points.forEach(([x, y], i) => (i ? context.lineTo(x, y) : context.moveTo(x, y)));
        context.closePath();
        context.stroke();
        context.fillText(item, points[0][0], points[0][1] - 6 * frame.pixelRatio);
      }
    },
  };
}

export class Screen {
  constructor(canvas, painter) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d');
    this.painter = painter;
    this.view = { scale: 1, left: 0, top: 0 };
  }

  // Where a point of the screen (CSS pixels) falls in the camera image.
  toCamera(clientX, clientY) {
    const ratio = window.devicePixelRatio || 1;
    const { scale, left, top } = this.view;
    return [(clientX * ratio - left) / scale, (clientY * ratio - top) / scale];
  }

  draw(video, tracked) {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(window.innerWidth * ratio);
    const height = Math.round(window.innerHeight * ratio);
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    const scale = Math.max(width / video.videoWidth, height / video.videoHeight);
    const left = (width - video.videoWidth * scale) / 2;
    const top = (height - video.videoHeight * scale) / 2;
    this.view = { scale, left, top };
    this.context.drawImage(video, left, top, video.videoWidth * scale, video.videoHeight * scale);
    this.painter.paint(this.context, {
      tracked,
      pixelRatio: ratio,
      toScreen: (x, y) => [left + x * scale, top + y * scale],
    });
  }
}
