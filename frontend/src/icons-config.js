// Vue keeps references to the elements it rendered, so the SVG goes inside each <i> instead of
// taking its place; otherwise later patches would hit detached nodes.
window.FontAwesomeConfig = { ...(window.FontAwesomeConfig || {}), autoReplaceSvg: 'nest' };
